/*
 * Checks the analyser's routines against small hand-made student tables, with ages worked out from
 * the current year so that the expected values hold in any year. The table routines get a row
 * array and a count, and hand results back through reference arguments, which the tests read
 * afterwards. The listing test instead binds the output file to a temporary file and compares its
 * bytes.
 */
#include "schooldb/analyser.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/console.h"
#include "common/test_console.h"
#include "platform/system_date.h"
#include "redirect/redirect.h"
#include "runtime/io_error.h"
#include "support/run_program.h"

namespace {
TElem Student(std::string_view name, std::string_view id) {
  TElem student;
  student.Name.Assign(name);
  student.PersonalId.Assign(id);
  return student;
}

// Rows are filled from 1, since count is raised before it is used as the index; row 0 stays blank.
// Empty braces give a table with count 0, ready to receive results.
struct Table {
  TElemTable rows{};
  int32_t count = 0;
  Table(std::initializer_list<std::pair<const char*, const char*>> students) {
    for (const auto& [name, id] : students) rows[++count] = Student(name, id);
  }
};
}  // namespace

TEST(AgeOf, YearFromTheSecondAndThirdCharacters) {
  const int year = CurrentYear();
  // The birth year is "19" followed by the second and third characters: "285..." gives 1985, and
  // "1", with neither, gives 19. Text that makes no number counts as year 0, so the age is the
  // whole current year.
  struct Case {
    const char* id;
    int birthYear;
  } cases[] = {{"28501011234", 1985},
               {"10001010001", 1900},
               {"19912319998", 1999},
               {"1", 19},
               {"10", 190},
               {"2x5", 0},
               {"2 5", 0},
               {"2+5", 0},
               {"abc", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(AgeOf(MakeText<11>(c.id)), year - c.birthYear) << c.id;
  }
}

TEST(AgeOf, MonthAndDayTakeNoPart) {
  EXPECT_EQ(AgeOf(MakeText<11>("28501011234")), AgeOf(MakeText<11>("28512319999")));
}

TEST(SplitBySex, GirlsStartWith2AndEveryoneElseIsABoy) {
  Table school{
      {"G1", "2850101"}, {"B1", "1850101"}, {"X", "3850101"}, {"G2", "2900101"}, {"L", "a"}};
  Table girls{}, boys{};
  SplitBySex(school.rows, school.count, girls.rows, girls.count, boys.rows, boys.count);
  ASSERT_EQ(girls.count, 2);
  ASSERT_EQ(boys.count, 3);
  EXPECT_EQ(girls.rows[1].Name.View(), "G1");
  EXPECT_EQ(girls.rows[2].Name.View(), "G2");
  EXPECT_EQ(boys.rows[1].Name.View(), "B1");
  EXPECT_EQ(boys.rows[2].Name.View(), "X");
  EXPECT_EQ(boys.rows[3].Name.View(), "L");
}

TEST(FindOldest, FirstOfEqualAgeWinsAndOnlyTheExactSexCounts) {
  // Both 85 rows give 1985 despite their different days, so the earlier row 2 wins. "three" would
  // be older, born 1900, but its first character is not '2'.
  Table school{{"young", "2990101"},
               {"first85", "2851231"},
               {"second85", "2850101"},
               {"three", "3000101"},
               {"boy", "1950101"}};
  int32_t index = 0, age = 0;
  FindOldest(school.rows, school.count, '2', index, age);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(age, CurrentYear() - 1985);
  FindOldest(school.rows, school.count, '1', index, age);
  EXPECT_EQ(index, 5);
}

TEST(FindOldest, NobodyOfTheSexLeavesTheIndexAndGivesMinusOne) {
  Table school{{"girl", "2850101"}, {"three", "3000101"}};
  // 17 is no row of this table, so finding it afterwards shows the index was not written.
  int32_t index = 17, age = 0;
  FindOldest(school.rows, school.count, '1', index, age);
  EXPECT_EQ(index, 17);
  EXPECT_EQ(age, -1);
}

TEST(FindOldest, MalformedYearIsPreferredAsTheOldest) {
  Table school{{"real", "1500101"}, {"bad", "1x00101"}};
  int32_t index = 0, age = 0;
  FindOldest(school.rows, school.count, '1', index, age);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(age, CurrentYear());
}

TEST(ShowTable, RowsAlignNameIn40AndAgeIn3) {
  StartTestConsole(CodePage::Analyser852);
  TempDir dir;
  Bind(OutFile, dir.File("table.txt"));
  Create(OutFile);
  std::string forty(40, 'F');
  // "Kis" needs 37 blanks to fill 40 columns, the 40-letter name none. "1x0" has birth year 0, so
  // its four-digit age overruns the 3 columns uncut.
  Table school{{"Kis", "28501011234"}, {forty.c_str(), "1x0"}};
  ShowTable(MakeText<255>("Lista"), school.rows, school.count);
  Close(OutFile);
  ASSERT_EQ(Probe(), 0);
  // The age in 3 columns, whatever the year makes it.
  char age[16];
  std::snprintf(age, sizeof age, "%3d", CurrentYear() - 1985);
  EXPECT_EQ(ReadFileBytes(dir.File("table.txt")),
            std::string(37, ' ') + "Lista\r\n" + std::string(37, ' ') + "Kis (28501011234) " + age +
                "\r\n" + forty + " (1x0) " + std::to_string(CurrentYear()) + "\r\n");
}

TEST(TElemTable, RowOutsideTheTableIsRunTimeError201) {
  static TElemTable table;
  // The rows just outside 1 to 250, and a negative one. Each access runs in a child process, as
  // the error ends it.
  for (int32_t row : {0, 251, -1}) {
    EXPECT_EXIT(table[row].Name.Assign("x"), testing::ExitedWithCode(201), "") << row;
  }
}
