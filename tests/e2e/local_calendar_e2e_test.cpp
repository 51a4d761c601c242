// The analyser's ages count from the year of the local calendar, which around New Year's Day is
// not the year in UTC.
#include <gtest/gtest.h>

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
    options.Prefix = {"env", std::string("TZ=") + c.Zone, "faketime", c.LocalMoment};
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
