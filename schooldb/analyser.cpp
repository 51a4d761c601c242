#include "schooldb/analyser.h"

#include "platform/system_date.h"
#include "redirect/redirect.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"

AnalyserState State;

namespace {
// Texts in code page 852.
constexpr std::string_view SchoolTitle =
    "Iskolai adatb\xA0"
    "zis";
constexpr std::string_view CountPrompt =
    "Tanul\xA2"
    "k sz\xA0"
    "ma:";
constexpr std::string_view StudentHeading =
    ". tanul\xA2"
    " neve \x82"
    "s szem\x82"
    "lyi sz\xA0"
    "ma ";
constexpr std::string_view StudentHint =
    " (K\x81"
    "l\x94"
    "n sorokban, utols\xA2"
    " ut\xA0"
    "n \x81"
    "res sor):";
constexpr std::string_view NamePrompt = " Neve:";
constexpr std::string_view IdPrompt =
    "Szem\x82"
    "lyi sz\xA0"
    "ma:";
constexpr std::string_view WholeSchoolTitle = "Iskola";
constexpr std::string_view ResultTitle =
    "Eredm\x82"
    "ny";
constexpr std::string_view GirlsTitle =
    "L\xA0"
    "nyok";
constexpr std::string_view BoysTitle =
    "Fi\xA3"
    "k";
constexpr std::string_view OldestGirlLabel =
    "Legid\x8B"
    "sb l\xA0"
    "ny: ";
constexpr std::string_view OldestBoyLabel =
    "Legid\x8B"
    "sb fi\xA3"
    ": ";
constexpr std::string_view AgeLabel = "  Kora:";
constexpr std::string_view NobodyText = "nincs";

constexpr int32_t NoStudentAge = -1;

// A prompt whose read cannot succeed while a failure is pending would ask again without end:
// such a failure ends the run.
void StopOnPendingFailure() {
  if (PendingIoError() != 0) RequireIo();
}

int32_t ReadStudentCount() {
  int32_t count = 0;
  do {
    Write(OutFile, CountPrompt);
    count = ReadInteger(InFile);
    if (PendingIoError() == IoCode::InvalidNumber) IOResult();
    StopOnPendingFailure();
    SkipLine(InFile);
  } while (count < 1 || count > MaxElem);
  return count;
}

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
  Write(OutFile, StudentHeading);
  Write(OutFile, StudentHint);
  WriteLineEnd(OutFile);
  TElem& student = State.School[row];
  ReadAnswer(NamePrompt, student.Name);
  ReadAnswer(IdPrompt, student.PersonalId);
}

void ShowOldest(std::string_view label, int32_t row, int32_t age) {
  WriteLineEnd(OutFile);
  Write(OutFile, label);
  if (age == NoStudentAge) {
    Write(OutFile, NobodyText);
    WriteLineEnd(OutFile);
    return;
  }
  const TElem& student = State.School[row];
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
  Header(MakeText<255>(SchoolTitle), 0);
  State.StudentCount = ReadStudentCount();
  for (int32_t row = 1; row <= State.StudentCount; ++row) ReadStudent(row);
  ConsoleOutput();
  ShowTable(MakeText<255>(WholeSchoolTitle), State.School, State.StudentCount);
  WaitKey();
  ReportOutput(BoundedText<255>{});
}

int32_t AgeOf(const BoundedText<11>& personalId) {
  BoundedText<4> yearText = MakeText<4>("19");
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
    if (student.PersonalId.At(SexPosition) == FemaleSex) {
      girls[++girlCount] = student;
    } else {
      boys[++boyCount] = student;
    }
  }
}

void FindOldest(const TElemTable& table, int32_t count, char sex, int32_t& index, int32_t& age) {
  age = NoStudentAge;
  for (int32_t row = 1; row <= count; ++row) {
    const TElem& student = table[row];
    if (student.PersonalId.At(SexPosition) != sex) continue;
    int32_t studentAge = AgeOf(student.PersonalId);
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
    Write(OutFile, student.Name.View(), 40);
    Write(OutFile, " (");
    Write(OutFile, student.PersonalId.View());
    Write(OutFile, ") ");
    WriteNumber(OutFile, AgeOf(student.PersonalId), 3);
    WriteLineEnd(OutFile);
  }
}

void ShowResults() {
  Header(MakeText<255>(ResultTitle), 0);
  ShowTable(MakeText<255>(GirlsTitle), State.Girls, State.GirlCount);
  WaitKey();
  ShowTable(MakeText<255>(BoysTitle), State.Boys, State.BoyCount);
  WaitKey();
  ShowOldest(OldestGirlLabel, State.OldestGirl, State.OldestGirlAge);
  ShowOldest(OldestBoyLabel, State.OldestBoy, State.OldestBoyAge);
  WaitKey();
}

void RunAnalyser() {
  ReadSchool();
  SplitBySex(State.School, State.StudentCount, State.Girls, State.GirlCount, State.Boys,
             State.BoyCount);
  FindOldest(State.School, State.StudentCount, FemaleSex, State.OldestGirl, State.OldestGirlAge);
  FindOldest(State.School, State.StudentCount, MaleSex, State.OldestBoy, State.OldestBoyAge);
  ShowResults();
}
