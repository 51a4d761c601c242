/*
 * Reads a class list from InFile into 1-based tables, works out ages from the personal ids and
 * writes the lists and the oldest girl and boy to OutFile. RunAnalyser sets the order: ReadSchool
 * fills Analyser.School, SplitBySex copies its rows into Girls and Boys, FindOldest records row
 * numbers and ages, and ShowResults prints them. The steps share the global Analyser, so each
 * relies on the ones before it. Ages in the tables are not stored but worked out again by AgeOf
 * for each row shown.
 */
#include "schooldb/analyser.h"

#include "platform/codepage_text.h"
#include "platform/system_date.h"
#include "redirect/redirect.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"

AnalyserState Analyser;

namespace {
constexpr auto SchoolTitle = InCodePage852("Iskolai adatbázis");
constexpr auto CountPrompt = InCodePage852("Tanulók száma:");
constexpr auto StudentHeading = InCodePage852(". tanuló neve és személyi száma ");
constexpr auto StudentHint = InCodePage852(" (Külön sorokban, utolsó után üres sor):");
constexpr auto NamePrompt = InCodePage852(" Neve:");
constexpr auto IdPrompt = InCodePage852("Személyi száma:");
constexpr auto WholeSchoolTitle = InCodePage852("Iskola");
constexpr auto ResultTitle = InCodePage852("Eredmény");
constexpr auto GirlsTitle = InCodePage852("Lányok");
constexpr auto BoysTitle = InCodePage852("Fiúk");
constexpr auto OldestGirlLabel = InCodePage852("Legidősb lány: ");
constexpr auto OldestBoyLabel = InCodePage852("Legidősb fiú: ");
// Plain ASCII has the same bytes in code page 852, so these two need no conversion.
constexpr std::string_view AgeLabel = "  Kora:";
constexpr std::string_view NobodyText = "nincs";

// Below anything AgeOf returns, so even a student aged 0 replaces it in FindOldest.
constexpr int32_t NoStudentAge = -1;

// A prompt whose read cannot succeed while a failure is pending would ask again without end:
// such a failure ends the run.
void StopOnPendingFailure() {
  if (PendingIoError() != 0) RequiredStep();
}

// The result lies in 1 to MaxElem, which keeps the row loops inside the tables.
int32_t ReadStudentCount() {
  int32_t count = 0;
  do {
    Write(OutFile, CountPrompt.View());
    count = ReadWholeNumber(InFile);
    // A reply that is not a number gives count 0 with this error pending. The probe takes up that
    // one error and the range test asks again; any other failure ends the run in the next step.
    if (PendingIoError() == IoCode::InvalidNumber) Probe();
    StopOnPendingFailure();
    // The number's read leaves the rest of its line behind, where the next read would otherwise
    // start.
    SkipLine(InFile);
  } while (count < 1 || count > MaxElem);
  return count;
}

// Repeats the prompt on an empty line; bytes beyond Capacity are dropped with the rest of the
// line.
template <int Capacity>
void ReadAnswer(std::string_view prompt, BoundedText<Capacity>& answer) {
  do {
    Write(OutFile, prompt);
    ReadLine(InFile, answer);
    StopOnPendingFailure();
  } while (answer.Empty());
}

void ReadStudent(int32_t row) {
  WriteNumber(OutFile, row, 2);
  Write(OutFile, StudentHeading.View());
  Write(OutFile, StudentHint.View());
  WriteLineEnd(OutFile);
  TElem& student = Analyser.School[row];
  ReadAnswer(NamePrompt.View(), student.Name);
  ReadAnswer(IdPrompt.View(), student.PersonalId);
}

// `row` counts in School, not in Girls or Boys, and means something only when `age` is not
// NoStudentAge.
void ShowOldest(std::string_view label, int32_t row, int32_t age) {
  WriteLineEnd(OutFile);
  Write(OutFile, label);
  if (age == NoStudentAge) {
    Write(OutFile, NobodyText);
    WriteLineEnd(OutFile);
    return;
  }
  const TElem& student = Analyser.School[row];
  Write(OutFile, student.Name.View());
  Write(OutFile, " (");
  Write(OutFile, student.PersonalId.View());
  Write(OutFile, ") ");
  WriteLineEnd(OutFile);
  Write(OutFile, AgeLabel);
  WriteNumber(OutFile, age);
  WriteLineEnd(OutFile);
}
}  // namespace

void ReadSchool() {
  Header(MakeText<255>(SchoolTitle.View()), 0);
  Analyser.StudentCount = ReadStudentCount();
  for (int32_t row = 1; row <= Analyser.StudentCount; ++row) ReadStudent(row);
  ConsoleOutput();
  ShowTable(MakeText<255>(WholeSchoolTitle.View()), Analyser.School, Analyser.StudentCount);
  WaitKey();
  ReportOutput(BoundedText<255>{});
}

// The second and third characters are the year within the 1900s: an id starting "285" gives
// "1985", so age 40 in 2025.
int32_t AgeOf(const BoundedText<11>& personalId) {
  BoundedText<4> yearText = MakeText<4>("19");
  // substr throws when its start lies past the end, so an empty id starts at 0.
  yearText.Append(personalId.View().substr(personalId.Length >= 1 ? 1 : 0, 2));
  int32_t birthYear = 0;
  bool digitsOnly = yearText.View().find_first_not_of("0123456789") == std::string_view::npos;
  if (!digitsOnly || !ParseWholeNumber(yearText.View(), birthYear)) birthYear = 0;
  // A year of birth after the current year (a clock set back) gives age 0, not a huge age.
  int32_t age = CurrentYear() - birthYear;
  return age > 0 ? age : 0;
}

void SplitBySex(const TElemTable& school, int32_t studentCount, TElemTable& girls,
                int32_t& girlCount, TElemTable& boys, int32_t& boyCount) {
  girlCount = 0;
  boyCount = 0;
  for (int32_t row = 1; row <= studentCount; ++row) {
    const TElem& student = school[row];
    // Any other character at this position, not just MaleSex, puts the student among the boys.
    if (student.PersonalId.At(SexPosition) == FemaleSex) {
      girls[++girlCount] = student;
    } else {
      boys[++boyCount] = student;
    }
  }
}

// When nobody of that sex is found, `age` is NoStudentAge and `index` keeps its old value, so test
// `age` first.
void FindOldest(const TElemTable& table, int32_t count, char sex, int32_t& index, int32_t& age) {
  age = NoStudentAge;
  for (int32_t row = 1; row <= count; ++row) {
    const TElem& student = table[row];
    if (student.PersonalId.At(SexPosition) != sex) continue;
    int32_t studentAge = AgeOf(student.PersonalId);
    // Strictly greater, so the first of equals stays: ages 15, 17, 17 give row 2.
    if (studentAge > age) {
      age = studentAge;
      index = row;
    }
  }
}

void ShowTable(const BoundedText<255>& title, const TElemTable& table, int32_t count) {
  Header(title, 0);
  for (int32_t row = 1; row <= count; ++row) {
    const TElem& student = table[row];
    // Right-aligned in 40 bytes; a longer name would be written whole and shift its row.
    Write(OutFile, student.Name.View(), 40);
    Write(OutFile, " (");
    Write(OutFile, student.PersonalId.View());
    Write(OutFile, ") ");
    WriteNumber(OutFile, AgeOf(student.PersonalId), 3);
    WriteLineEnd(OutFile);
  }
}

void ShowResults() {
  Header(MakeText<255>(ResultTitle.View()), 0);
  ShowTable(MakeText<255>(GirlsTitle.View()), Analyser.Girls, Analyser.GirlCount);
  WaitKey();
  ShowTable(MakeText<255>(BoysTitle.View()), Analyser.Boys, Analyser.BoyCount);
  WaitKey();
  ShowOldest(OldestGirlLabel.View(), Analyser.OldestGirl, Analyser.OldestGirlAge);
  ShowOldest(OldestBoyLabel.View(), Analyser.OldestBoy, Analyser.OldestBoyAge);
  WaitKey();
}

void RunAnalyser() {
  ReadSchool();
  SplitBySex(Analyser.School, Analyser.StudentCount, Analyser.Girls, Analyser.GirlCount,
             Analyser.Boys, Analyser.BoyCount);
  // Both searches run over School rather than the split tables, because ShowOldest looks the row
  // up there.
  FindOldest(Analyser.School, Analyser.StudentCount, FemaleSex, Analyser.OldestGirl,
             Analyser.OldestGirlAge);
  FindOldest(Analyser.School, Analyser.StudentCount, MaleSex, Analyser.OldestBoy,
             Analyser.OldestBoyAge);
  ShowResults();
}
