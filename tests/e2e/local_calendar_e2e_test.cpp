// The analyser's ages count from the year of the local calendar, which around New Year's Day is
// not the year in UTC.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/run_program.h"

namespace {
// A whole-school row: the name right-aligned in 40 columns, the number, the age in 3.
std::string SchoolRow(const std::string& name, const std::string& id, int age) {
  char row[96];
  std::snprintf(row, sizeof row, "%40s (%s) %3d\r\n", name.c_str(), id.c_str(), age);
  return row;
}

// The machine's own seconds, which a run's faked clock is offset from: asked of the kernel, past
// a faked clock that this test may itself run on.
long long MachineSeconds() {
  timespec now{};
  syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
  return now.tv_sec;
}
}  // namespace

TEST(LocalCalendar, AgesUseTheLocalYearAroundNewYear) {
  struct Case {
    const char* Zone;
    const char* LocalMoment;  // read in the zone's own time
    int LocalYear;
    int UtcYear;
  } cases[] = {{"Europe/Budapest", "2025-01-01 00:30:00", 2025, 2024},
               {"America/New_York", "2024-12-31 23:30:00", 2024, 2025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Zone);
    TempDir dir;
    RunOptions options;
    options.WorkDir = dir.Path();
    options.Env = {std::string("TZ=") + c.Zone};
    // The moment read in the zone, as an offset from now, which no later TZ of a program moves.
    std::string epoch = RunProgram("date", {"-d", c.LocalMoment, "+%s"}, "", options).Stdout;
    options.FakedClock = std::to_string(std::stoll(epoch) - MachineSeconds());
    if (options.FakedClock[0] != '-') options.FakedClock.insert(0, "+");
    // The moment must lie in two years, or the case proves nothing (a missing zone is UTC).
    ASSERT_EQ(RunProgram("date", {"+%Y"}, "", options).Stdout, std::to_string(c.LocalYear) + "\n");
    ASSERT_EQ(RunProgram("date", {"-u", "+%Y"}, "", options).Stdout,
              std::to_string(c.UtcYear) + "\n");

    ProgramRun run = RunProgram(SCHOOLDB_PATH, {},
                                "2\nKiss Anna\n28501011234\nNagy Bela\n10001010002\n", options);
    ASSERT_EQ(run.ExitCode, 0);
    const int girl = c.LocalYear - 1985, boy = c.LocalYear - 1900;
    EXPECT_NE(run.Stdout.find(SchoolRow("Kiss Anna", "28501011234", girl)), std::string::npos);
    EXPECT_NE(run.Stdout.find(SchoolRow("Nagy Bela", "10001010002", boy)), std::string::npos);
    EXPECT_TRUE(run.Stdout.ends_with("  Kora:" + std::to_string(boy) + "\r\n"));
  }
}

// A clock set back before every pupil's year of birth: the ages are 0, not below it, and the
// oldest girl and boy are still found (a negative age would count as nobody).
TEST(LocalCalendar, AClockBeforeEveryBirthYearGivesAgeZeroAndStillFindsTheOldest) {
  TempDir dir;
  RunOptions options;
  options.WorkDir = dir.Path();
  options.FakedClock = "@1980-06-01 12:00:00";
  WriteFileBytes(dir.File("in.dat"),
                 "2\r\nKiss Anna\r\n28501011234\r\nNagy Bela\r\n19001010002\r\n");
  ProgramRun run = RunProgram(SCHOOLDB_PATH, {"in.dat", "r.txt"}, "", options);
  ASSERT_EQ(run.ExitCode, 0);
  EXPECT_NE(run.Stdout.find(SchoolRow("Kiss Anna", "28501011234", 0)), std::string::npos);
  EXPECT_NE(run.Stdout.find(SchoolRow("Nagy Bela", "19001010002", 0)), std::string::npos);
  std::string report = ReadFileBytes(dir.File("r.txt"));
  EXPECT_TRUE(
      report.ends_with("\r\nLegid\x8Bsb l\xA0ny: Kiss Anna (28501011234) \r\n  Kora:0\r\n"
                       "\r\nLegid\x8Bsb fi\xA3: Nagy Bela (19001010002) \r\n  Kora:0\r\n"))
      << report.substr(report.size() > 200 ? report.size() - 200 : 0);
}

// A clock in a year past what 32 bits hold (the calendar goes on to 2147485547): the year is held
// at 2147483647 and the run ends normally, with the ages counted from it.
TEST(LocalCalendar, AClockPastTheLargestYearCountsAgesFromIt) {
  TempDir dir;
  RunOptions options;
  options.WorkDir = dir.Path();
  options.FakedClock = "+67767977874486960";  // from 2025 to the year 2147483756
  ASSERT_GT(std::stoll(RunProgram("date", {"+%Y"}, "", options).Stdout), 2147483647LL);
  WriteFileBytes(dir.File("in.dat"),
                 "2\r\nKiss Anna\r\n28501011234\r\nNagy Bela\r\n10001010002\r\n");
  ProgramRun run = RunProgram(SCHOOLDB_PATH, {"in.dat", "r.txt"}, "", options);
  ASSERT_EQ(run.ExitCode, 0) << run.Stdout;
  EXPECT_NE(run.Stdout.find(SchoolRow("Kiss Anna", "28501011234", 2147483647 - 1985)),
            std::string::npos);
  EXPECT_NE(run.Stdout.find(SchoolRow("Nagy Bela", "10001010002", 2147483647 - 1900)),
            std::string::npos);
  EXPECT_TRUE(ReadFileBytes(dir.File("r.txt")).ends_with("  Kora:2147481747\r\n"));
}
