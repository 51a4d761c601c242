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
// What a student's file lines and screen row may reach: the name's block or its exact bytes,
// then the line ends, the separator and the personal number.
constexpr size_t FileLinesMost = 40 + 2 + PersonalIdLength + 2 + WholeNameBlock;
constexpr size_t ScreenRowMost = NameFieldWidth + 40 + 1 + PersonalIdLength + 2 + WholeNameBlock;
static_assert(NameWidth == NameFieldWidth);
static_assert(PersonalIdWidth == PersonalIdLength);

// A student as drawn: the name in its field, the personal number, the state after both.
struct DrawnStudent {
  PlacedName Name;
  PersonalIdWords Id;
  uint32_t After;
};

[[gnu::always_inline]] inline DrawnStudent DrawStudent(uint32_t state, OwnNameRoom& room) {
  NameDraw draw = DrawName(state);
  uint32_t idState = StateAfterName(state, draw);
  PlacedName name = PlaceName(draw, room);
  return {name, DrawPersonalId(name.SexChar, idState), StateAfter<PersonalIdDraws>(idState)};
}

// `n` bytes from `from`: a fixed block when they fit it (there is room to read and to write
// it), else the exact copy.
[[gnu::always_inline]] inline void PutBlock(char* at, const char* from, size_t n) {
  if (n <= WholeNameBlock) [[likely]] {
    std::memcpy(at, from, WholeNameBlock);
  } else {
    MoveShort(at, from, n);
  }
}

// The name's line and the personal number's, each with CR LF.
[[gnu::always_inline]] inline size_t PutFileLines(char* at, const DrawnStudent& student) {
  const PlacedName& name = student.Name;
  PutBlock(at, name.Field + name.Blanks, name.Length);
  char* next = at + name.Length;
  std::memcpy(next, "\r\n", 2);
  PutPersonalId(next + 2, student.Id);
  std::memcpy(next + 2 + PersonalIdLength, "\r\n", 2);
  return name.Length + 2 + PersonalIdLength + 2;
}

// The screen's row after its number: the name's field, the separator, the personal number (it
// fills its field), CR LF.
[[gnu::always_inline]] inline size_t PutScreenRow(char* at, const DrawnStudent& student) {
  size_t field = student.Name.Blanks + student.Name.Length;
  PutBlock(at, student.Name.Field, field);
  at[field] = RowSeparator.View()[0];
  PutPersonalId(at + field + 1, student.Id);
  std::memcpy(at + field + 1 + PersonalIdLength, "\r\n", 2);
  return field + 1 + PersonalIdLength + 2;
}

// The row's number in its field as one word, the field's bytes from the low byte, for the
// numbers whose field fits it; counted on from the row before, so that most steps add one to
// the last digit.
constexpr int32_t WordNumberLimit = 100000000;  // the first of nine digits
struct RowNumberWord {
  uint64_t Bytes;
  int Width;
};
static_assert(std::endian::native == std::endian::little);

RowNumberWord RowNumberWordOf(int32_t number) {
  char digits[WholeNumberDigits];
  std::string_view text = WholeNumberText(number, digits);
  size_t blanks = FieldBlanks(text.size(), NumberWidth);
  char field[8];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field + blanks, text.data(), text.size());
  RowNumberWord word{0, static_cast<int>(blanks + text.size())};
  std::memcpy(&word.Bytes, field, sizeof field);
  return word;
}

// Nine steps in ten add one to the last digit, and nine in ten of the rest carry into a digit
// below 9; the others make the number afresh.
[[gnu::always_inline]] inline void CountOn(RowNumberWord& word, int32_t next) {
  int lastShift = 8 * (word.Width - 1);
  unsigned last = word.Bytes >> lastShift & 0xFF;
  unsigned before = word.Bytes >> (lastShift - 8) & 0xFF;
  if (last != '9') [[likely]] {
    word.Bytes += uint64_t{1} << lastShift;
  } else if (before - '0' < 9u) {
    word.Bytes = word.Bytes - (uint64_t{9} << lastShift) + (uint64_t{1} << (lastShift - 8));
  } else {
    word = RowNumberWordOf(next);
  }
}

// Students `first` to `last` (below WordNumberLimit) in one loop that holds the random state and
// the row's number: while both channels have room, a student's file lines and screen row are
// each made in place with one write, under one test; the rest go the whole way. The row number's
// highlight is not made there: with room in the screen's buffer no byte is shown or handed on
// before the row is, and the attribute is back as it was after each row.
void WriteStudentsInPlace(int32_t first, int32_t last) {
  uint32_t state = RandomState;
  RowNumberWord number = RowNumberWordOf(first);
  OwnNameRoom room;
  for (int32_t at = first;; ++at) {
    DrawnStudent student = DrawStudent(state, room);
    bool made = WriteMadeInBoth<FileLinesMost, 8 + ScreenRowMost>(
        DataFile, [&](char* to) { return PutFileLines(to, student); }, StandardOutput,
        [&](char* to) {
          std::memcpy(to, &number.Bytes, 8);
          return number.Width + PutScreenRow(to + number.Width, student);
        });
    if (made) [[likely]] {
      state = student.After;
    } else {
      RandomState = state;
      WriteStudent(at);
      state = RandomState;
    }
    if (at == last) break;
    if (made) [[likely]] {
      CountOn(number, at + 1);
    } else {
      number = RowNumberWordOf(at + 1);
    }
  }
  RandomState = state;
}
}  // namespace

void WriteStudent(int32_t number) {
  Highlight();
  WriteNumber(StandardOutput, number, NumberWidth);
  RequiredStep();
  NormalText();

  OwnNameRoom room;
  DrawnStudent student = DrawStudent(RandomState, room);
  RandomState = student.After;
  WriteMade<FileLinesMost>(DataFile, [&](char* at) { return PutFileLines(at, student); });
  RequiredStep();
  WriteMade<ScreenRowMost>(StandardOutput, [&](char* at) { return PutScreenRow(at, student); });
  RequiredStep();
}

void WriteStudents(int32_t count) {
  // The first the whole way: it leaves the attribute as every row after it does.
  WriteStudent(1);
  if (count > 1) WriteStudentsInPlace(2, count < WordNumberLimit ? count : WordNumberLimit - 1);
  // Counted so that a count of 2147483647 does not step past the largest number.
  for (int32_t number = WordNumberLimit; number <= count; ++number) {
    WriteStudent(number);
    if (number == count) break;
  }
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
