// Every write to the screen or to DataFile, the read of the name and the close are required
// steps, each checked on the spot so that a run-time error names its own place. The existence
// test and the creation are probes, and the refusal lines are left unchecked.
#include "schoolgen/generator.h"

#include "common/console.h"
#include "platform/codepage.h"
#include "runtime/io_error.h"
#include "schoolgen/generator_text.h"
#include "schoolgen/names.h"
#include "schoolgen/personal_id.h"

BoundedText<255> DataFileName;
TextChannel DataFile;
int32_t ElemCount = 0;

namespace {
constexpr auto GenerationTitle = InGeneratorCodePage("Iskolai adatbázis generálás");
constexpr auto NoticeHeading = InGeneratorCodePage("Tudnivalók a generált file-ról:");
constexpr auto NoticeLine1 =
    InGeneratorCodePage("  A file Név+Szem.szám (TElem) adatkettősökből áll.");
constexpr auto NoticeLine2 =
    InGeneratorCodePage("  E 2 adat szerepel majd a generált TEXT-ben, soronként 1 adattal.");
constexpr auto NoticeLine3 = InGeneratorCodePage("  Azaz 1 elem adatai 2 sorban.");
constexpr auto NoticeLine4 = InGeneratorCodePage("  Az első sorban az elemek száma.");
constexpr auto ParameterTitle =
    InGeneratorCodePage("Iskolai adatbázis-file generálása -- Alap-paraméterek");
constexpr auto FileNamePrompt = InGeneratorCodePage("Alapadat file neve (*.dat):");
constexpr std::string_view DataFileSuffix = ".dat";
constexpr auto RefusalHeading = InGeneratorCodePage("A file nem nyitható meg:");
constexpr auto RefusalExists = InGeneratorCodePage("  Ilyen file már van.");
constexpr auto RefusalBadName = InGeneratorCodePage("  Hibás file-név.");
constexpr auto CountPrompt = InGeneratorCodePage("Elemszám:");
constexpr std::string_view RowSeparator = "\xB1";  // a shaded block

constexpr int BlinkingRed = 132;
constexpr int Black = 0;
constexpr int LightGrey = 15;  // the background keeps its low three bits: 7

constexpr int CountWidth = 5;
constexpr int NumberWidth = 5;
constexpr int NameWidth = 25;
constexpr int PersonalIdWidth = 11;

void WriteNotice() {
  WriteLineEnd(Output);
  RequireIo();
  Write(Output, NoticeHeading.View());
  RequireIo();
  WriteLineEnd(Output);
  RequireIo();
  WriteLineEnd(Output);
  RequireIo();
  for (std::string_view line :
       {NoticeLine1.View(), NoticeLine2.View(), NoticeLine3.View(), NoticeLine4.View()}) {
    Write(Output, line);
    RequireIo();
    WriteLineEnd(Output);
    RequireIo();
  }
}

// Refusals stand out in blinking red; their own writes are not checked.
void WriteRefusal(std::string_view reason) {
  SetForeground(BlinkingRed);
  Write(Output, RefusalHeading.View());
  WriteLineEnd(Output);
  Write(Output, reason);
  WriteLineEnd(Output);
  SetForeground(Black);
}

// Binds the file to the typed name with ".dat" added, in the operating system's encoding.
void AssignDataFile(const BoundedText<255>& typedName, TextChannel& file) {
  char codePageName[255 + DataFileSuffix.size()];
  std::string_view typed = typedName.View();
  typed.copy(codePageName, typed.size());
  DataFileSuffix.copy(codePageName + typed.size(), DataFileSuffix.size());
  char osName[OsNameCapacity];
  int osLength =
      CodePageToUtf8({codePageName, typed.size() + DataFileSuffix.size()}, osName, OsNameCapacity);
  Assign(file, {osName, static_cast<size_t>(osLength)});
}

// The probe: a file that opens for reading exists.
bool DataFileExists(TextChannel& file) {
  Reset(file);
  if (IOResult() != 0) return false;
  Close(file);
  IOResult();
  return true;
}
}  // namespace

void TitleScreen(std::string_view title, int16_t pause) {
  if (pause < 0) {
    GetKey();
  } else {
    PauseMs(static_cast<uint16_t>(static_cast<int16_t>(pause * 100)));
  }
  ClearWindow();
  Write(Output, title, static_cast<int>(title.size() / 2 + 40));
  RequireIo();
  WriteLineEnd(Output);
  RequireIo();
}

void AskFileName(BoundedText<255>& typedName, TextChannel& file) {
  for (;;) {
    Write(Output, FileNamePrompt.View());
    RequireIo();
    ReadLine(Input, typedName);
    RequireIo();
    AssignDataFile(typedName, file);
    if (DataFileExists(file)) {
      WriteRefusal(RefusalExists.View());
      continue;
    }
    // Created only if it is still new, so a file that appeared since the test is kept too.
    RewriteNew(file);
    int code = IOResult();
    if (code == 0) return;
    WriteRefusal(code == IoCode::FileExists ? RefusalExists.View() : RefusalBadName.View());
  }
}

void AskParameters() {
  TitleScreen(ParameterTitle.View(), 0);
  AskFileName(DataFileName, DataFile);
  // A reply that is not a number leaves 106 pending, so the prompt's check ends the run.
  do {
    Write(Output, CountPrompt.View());
    RequireIo();
    ElemCount = ReadInteger(Input);
    SkipLine(Input);
  } while (ElemCount < 1);
}

namespace {
void WriteStudent(int32_t number) {
  Highlight();
  WriteNumber(Output, number, NumberWidth);
  RequireIo();
  NormalText();

  BoundedText<40> name = RandomName();
  Write(DataFile, name.View());
  RequireIo();
  WriteLineEnd(DataFile);
  RequireIo();
  Write(Output, name.View(), NameWidth);
  RequireIo();
  Write(Output, RowSeparator);
  RequireIo();

  BoundedText<11> id = RandomPersonalId(IsFemale ? '2' : '1');
  Write(DataFile, id.View());
  RequireIo();
  WriteLineEnd(DataFile);
  RequireIo();
  Write(Output, id.View(), PersonalIdWidth);
  RequireIo();
  WriteLineEnd(Output);
  RequireIo();
}
}  // namespace

void Generate() {
  TitleScreen(GenerationTitle.View(), 0);
  AskParameters();
  WriteNumber(DataFile, ElemCount);
  RequireIo();
  WriteLineEnd(DataFile);
  RequireIo();

  WriteLineEnd(Output);
  RequireIo();
  WriteNumber(Output, ElemCount, CountWidth);
  RequireIo();
  WriteLineEnd(Output);
  RequireIo();

  // Counted so that a count of 2147483647 does not step past the largest number.
  for (int32_t number = 1;; ++number) {
    WriteStudent(number);
    if (number == ElemCount) break;
  }
  Close(DataFile);
  RequireIo();
}

void GeneratorMain() {
  SetForeground(Black);
  SetBackground(LightGrey);
  TitleScreen(GenerationTitle.View(), 0);
  WriteNotice();
  TitleScreen("", -1);
  Generate();
  GetKey();
}
