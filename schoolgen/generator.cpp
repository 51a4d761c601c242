// Every write to the screen or to DataFile, the read of the name and the close are required
// steps, each checked on the spot so that a run-time error names its own place. The existence
// test and the creation are probes, and the refusal lines are left unchecked.
#include "schoolgen/generator.h"

#include <bit>
#include <cstring>

#include "common/console.h"
#include "common/open_screen.h"
#include "platform/codepage.h"
#include "runtime/io_error.h"
#include "schoolgen/generator_text.h"
#include "schoolgen/names.h"
#include "schoolgen/personal_id.h"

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
constexpr auto RowSeparator = InCodePage437("▒");

constexpr int BlinkingRed = 132;
constexpr int Black = 0;
constexpr int LightGrey = 15;  // the background keeps its low three bits: 7

constexpr int CountWidth = 5;
constexpr int NumberWidth = 5;
constexpr int NameWidth = 25;
constexpr int PersonalIdWidth = 11;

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

namespace {
// One text of each for every student, filled in place.
BoundedText<40> StudentName;
BoundedText<PersonalIdLength> StudentId;

// A student's bytes are made whole in each channel's buffer with one write: the file's two
// lines, and the screen's row after its number (which has an attribute of its own). What is
// made may reach this far, the fixed blocks' bytes past the end included.
constexpr size_t StudentBytesLimit = 32 + 40 + 1 + PersonalIdLength + 2 + 32;
static_assert(NameWidth <= 32);

// The name's bytes at `at`: a fixed block when the name fits it (its text has the room to be
// read), else the exact copy. What the block carries past the name is written over after it.
constexpr size_t NameBlock = 32;
void PutName(char* at, const BoundedText<40>& name) {
  if (name.Length <= NameBlock) [[likely]] {
    std::memcpy(at, name.Bytes, NameBlock);
  } else {
    MoveShort(at, name.Bytes, name.Length);
  }
}

size_t PutFileLines(char* at, const BoundedText<40>& name,
                    const BoundedText<PersonalIdLength>& id) {
  PutName(at, name);
  char* next = at + name.Length;
  std::memcpy(next, "\r\n", 2);
  std::memcpy(next + 2, id.Bytes, PersonalIdLength);
  std::memcpy(next + 2 + PersonalIdLength, "\r\n", 2);
  return name.Length + 2 + PersonalIdLength + 2;
}

// The name right-aligned in its field, the separator, the number (it fills its field), CR LF.
static_assert(PersonalIdWidth == PersonalIdLength);
size_t PutScreenRow(char* at, const BoundedText<40>& name,
                    const BoundedText<PersonalIdLength>& id) {
  size_t blanks = FieldBlanks(name.Length, NameWidth);
  std::memset(at, ' ', NameBlock);
  PutName(at + blanks, name);
  char* next = at + blanks + name.Length;
  next[0] = RowSeparator.View()[0];
  std::memcpy(next + 1, id.Bytes, PersonalIdLength);
  std::memcpy(next + 1 + PersonalIdLength, "\r\n", 2);
  return blanks + name.Length + 1 + PersonalIdLength + 2;
}

// The row's number right-aligned in its field, counted on from the row before: most steps
// change the last digit only. Any other number is made afresh.
struct CountedNumber {
  static constexpr int Size = WholeNumberDigits;
  char Digits[Size];
  int First = Size;   // the first digit
  int32_t Value = 0;  // none yet
};
CountedNumber RowNumber;

static_assert(std::endian::native == std::endian::little);
std::string_view RowNumberField(int32_t number) {
  CountedNumber& counted = RowNumber;
  uint64_t lastWord;  // the last eight bytes
  std::memcpy(&lastWord, counted.Digits + CountedNumber::Size - 8, 8);
  bool next = counted.Value > 0 && static_cast<int64_t>(counted.Value) + 1 == number;
  if (next && lastWord >> 56 != '9') [[likely]] {
    // The last digit stepped in a word stored whole: the field is read at once after, and a
    // read over a narrower store would wait for it.
    lastWord += uint64_t{1} << 56;
    std::memcpy(counted.Digits + CountedNumber::Size - 8, &lastWord, 8);
  } else if (next) {
    int at = CountedNumber::Size - 1;
    while (at >= counted.First && counted.Digits[at] == '9') counted.Digits[at--] = '0';
    if (at < counted.First) {
      counted.First = at;
      counted.Digits[at] = '1';
    } else {
      counted.Digits[at]++;
    }
  } else {
    char digits[WholeNumberDigits];
    std::string_view text = WholeNumberText(number, digits);
    std::memset(counted.Digits, ' ', CountedNumber::Size);
    counted.First = static_cast<int>(CountedNumber::Size - text.size());
    std::memcpy(counted.Digits + counted.First, text.data(), text.size());
  }
  counted.Value = number;
  int start = counted.First < CountedNumber::Size - NumberWidth ? counted.First
                                                                : CountedNumber::Size - NumberWidth;
  return {counted.Digits + start, static_cast<size_t>(CountedNumber::Size - start)};
}
}  // namespace

void WriteStudent(int32_t number) {
  Highlight();
  Write(StandardOutput, RowNumberField(number));
  RequiredStep();
  NormalText();

  RandomName(StudentName);
  RandomPersonalId(IsFemale ? '2' : '1', StudentId);
  WriteMade<StudentBytesLimit>(DataFile,
                               [](char* at) { return PutFileLines(at, StudentName, StudentId); });
  RequiredStep();
  WriteMade<StudentBytesLimit>(StandardOutput,
                               [](char* at) { return PutScreenRow(at, StudentName, StudentId); });
  RequiredStep();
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

  // Counted so that a count of 2147483647 does not step past the largest number.
  for (int32_t number = 1;; ++number) {
    WriteStudent(number);
    if (number == ElemCount) break;
  }
  Close(DataFile);
  RequiredStep();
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
