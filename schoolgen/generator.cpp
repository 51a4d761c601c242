// Every write to the screen or to DataFile, the read of the name and the close are required
// steps, each checked on the spot so that a run-time error names its own place. The existence
// test and the creation are probes, and the refusal lines are left unchecked.
#include "schoolgen/generator.h"

#include "common/console.h"
#include "common/open_screen.h"
#include "platform/codepage.h"
#include "runtime/io_error.h"
#include "schoolgen/generator_text.h"
#include "schoolgen/student_rows.h"
#include "schoolgen/whole_names.h"

BoundedText<255> DataFileName;
TextChannel DataFile;
int32_t ElemCount = 0;

namespace {
constexpr auto GenerationTitle = InCodePage437("Iskolai adatbázis generálás");
constexpr auto NoticeHeading = InCodePage437("Tudnivalók a generált file-ról:");
constexpr auto NoticeLine1 = InCodePage437("  A file Név+Szem.szám (TElem) adatkettősökből áll.");
constexpr auto NoticeLine2 =
    InCodePage437("  E 2 adat szerepel majd a generált TEXT-ben, soronként 1 adattal.");
constexpr auto NoticeLine3 = InCodePage437("  Azaz 1 elem adatai 2 sorban.");
constexpr auto NoticeLine4 = InCodePage437("  Az első sorban az elemek száma.");
constexpr auto ParameterTitle =
    InCodePage437("Iskolai adatbázis-file generálása -- Alap-paraméterek");
constexpr auto FileNamePrompt = InCodePage437("Alapadat file neve (*.dat):");
constexpr std::string_view DataFileSuffix = ".dat";
constexpr auto RefusalHeading = InCodePage437("A file nem nyitható meg:");
constexpr auto RefusalExists = InCodePage437("  Ilyen file már van.");
constexpr auto RefusalBadName = InCodePage437("  Hibás file-név.");
constexpr auto CountPrompt = InCodePage437("Elemszám:");

constexpr int BlinkingRed = 132;
constexpr int Black = 0;
constexpr int LightGrey = 15;  // the background keeps its low three bits: 7

constexpr int CountWidth = 5;

void WriteNotice() {
  WriteLineEnd(StandardOutput);
  RequiredStep();
  Write(StandardOutput, NoticeHeading.View());
  RequiredStep();
  WriteLineEnd(StandardOutput);
  RequiredStep();
  WriteLineEnd(StandardOutput);
  RequiredStep();
  for (std::string_view line :
       {NoticeLine1.View(), NoticeLine2.View(), NoticeLine3.View(), NoticeLine4.View()}) {
    Write(StandardOutput, line);
    RequiredStep();
    WriteLineEnd(StandardOutput);
    RequiredStep();
  }
}

// Refusals stand out in blinking red; their own writes are not checked.
void WriteRefusal(std::string_view reason) {
  SetForeground(BlinkingRed);
  Write(StandardOutput, RefusalHeading.View());
  WriteLineEnd(StandardOutput);
  Write(StandardOutput, reason);
  WriteLineEnd(StandardOutput);
  SetForeground(Black);
}

// Binds the file to the typed name with ".dat" added, in the operating system's encoding: every
// byte of it, never cut, since a byte of the code page is at most three bytes of UTF-8.
static_assert((255 + DataFileSuffix.size()) * 3 < OsNameCapacity);
void BindDataFile(const BoundedText<255>& typedName, TextChannel& file) {
  char codePageName[255 + DataFileSuffix.size()];
  std::string_view typed = typedName.View();
  typed.copy(codePageName, typed.size());
  DataFileSuffix.copy(codePageName + typed.size(), DataFileSuffix.size());
  char osName[OsNameCapacity];
  int osLength =
      CodePageToUtf8({codePageName, typed.size() + DataFileSuffix.size()}, osName, OsNameCapacity);
  Bind(file, {osName, static_cast<size_t>(osLength)});
}

// The probe: a file that opens for reading exists.
bool DataFileExists(TextChannel& file) {
  ProbeForReading(file);
  if (Probe() != 0) return false;
  Close(file);
  Probe();
  return true;
}
}  // namespace

void TitleScreen(std::string_view title, int16_t pause) {
  OpenScreen(StandardOutput, title, pause, TitleWrites::Required);
}

void AskFileName(BoundedText<255>& typedName, TextChannel& file) {
  for (;;) {
    Write(StandardOutput, FileNamePrompt.View());
    RequiredStep();
    ReadLine(StandardInput, typedName);
    RequiredStep();
    BindDataFile(typedName, file);
    if (DataFileExists(file)) {
      WriteRefusal(RefusalExists.View());
      continue;
    }
    // Created only if it is still new, so a file that appeared since the test is kept too.
    CreateNew(file);
    int code = Probe();
    if (code == 0) return;
    WriteRefusal(code == IoCode::FileExists ? RefusalExists.View() : RefusalBadName.View());
  }
}

void AskParameters() {
  TitleScreen(ParameterTitle.View(), 0);
  AskFileName(DataFileName, DataFile);
  // A reply that is not a number leaves 106 pending, so the prompt's check ends the run.
  do {
    Write(StandardOutput, CountPrompt.View());
    RequiredStep();
    ElemCount = ReadWholeNumber(StandardInput);
    SkipLine(StandardInput);
  } while (ElemCount < 1);
}

void Generate() {
  TitleScreen(GenerationTitle.View(), 0);
  AskParameters();
  WriteNumber(DataFile, ElemCount);
  RequiredStep();
  WriteLineEnd(DataFile);
  RequiredStep();

  WriteLineEnd(StandardOutput);
  RequiredStep();
  WriteNumber(StandardOutput, ElemCount, CountWidth);
  RequiredStep();
  WriteLineEnd(StandardOutput);
  RequiredStep();

  WriteStudents(ElemCount);
  Close(DataFile);
  RequiredStep();
}

void GeneratorMain() {
  BuildWholeNames();
  SetForeground(Black);
  SetBackground(LightGrey);
  TitleScreen(GenerationTitle.View(), 0);
  WriteNotice();
  TitleScreen("", -1);
  Generate();
  GetKey();
}
