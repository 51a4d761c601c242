// "--help" and "--version" as the only parameter of either program, with no terminal: the usage
// or the version on the standard output and exit code 0, before any screen, key wait or file.
#include <dirent.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {
const std::string Fixtures = FIXTURES_DIR;

std::vector<std::string> Entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

struct AnswerCase {
  const char* Name;
  const char* Program;
  const char* Parameter;
  std::string Start;  // the answer's first bytes
  bool Whole;         // the answer is exactly Start
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << c.Name << " (" << c.Parameter << ")";
}

class HelpAndVersion : public testing::TestWithParam<AnswerCase> {};

// Answers that a generator would take as its file name and count are there to be ignored.
TEST_P(HelpAndVersion, AnswerAtOnceAndTouchNothing) {
  const AnswerCase& c = GetParam();
  TempDir dir;
  RunOptions options;
  options.WorkDir = dir.Path();
  ProgramRun run = RunProgram(c.Program, {c.Parameter}, "adat\n3\n", options);
  EXPECT_EQ(run.ExitCode, 0);
  if (c.Whole) {
    EXPECT_EQ(run.Stdout, c.Start);
  } else {
    EXPECT_EQ(run.Stdout.substr(0, c.Start.size()), c.Start) << run.Stdout;
    EXPECT_EQ(run.Stdout.back(), '\n');
    EXPECT_EQ(run.Stdout.find('\r'), std::string::npos) << "a screen: " << run.Stdout;
  }
  EXPECT_TRUE(Entries(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HelpAndVersion,
    testing::Values(AnswerCase{"SchooldbHelp", SCHOOLDB_PATH, "--help",
                               "Usage: schooldb [DATABASE [REPORT]]\n", false},
                    AnswerCase{"SchooldbVersion", SCHOOLDB_PATH, "--version",
                               std::string("schooldb ") + SCHOOL_VERSION + "\n", true},
                    AnswerCase{"SchoolgenHelp", SCHOOLGEN_PATH, "--help", "Usage: schoolgen\n",
                               false},
                    AnswerCase{"SchoolgenVersion", SCHOOLGEN_PATH, "--version",
                               std::string("schoolgen ") + SCHOOL_VERSION + "\n", true}),
    [](const testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.Name); });

// A database really named so is reached by its path.
TEST(HelpAndVersion, AFileNamedSoIsReachedByItsPath) {
  TempDir dir;
  WriteFileBytes(dir.File("--help"), ReadFileBytes(Fixtures + "/school5.dat"));
  RunOptions options;
  options.WorkDir = dir.Path();
  options.FakedClock = "@2001-06-01 12:00:00";  // the year of the expected report
  ProgramRun run = RunProgram(SCHOOLDB_PATH, {"./--help", "report.txt"}, "", options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), ReadFileBytes(Fixtures + "/school5.report"));
}

// With two parameters "--help" is the database's name as the command line always meant it: a file
// that cannot be opened, so the entry is the standard input's, and the report is written.
TEST(HelpAndVersion, TwoParametersKeepTheirMeaning) {
  TempDir dir;
  RunOptions options;
  options.WorkDir = dir.Path();
  ProgramRun run = RunProgram(SCHOOLDB_PATH, {"--help", "report.txt"},
                              ReadFileBytes(Fixtures + "/school5.dat"), options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_NE(run.Stdout.find("File-Input: \"--help\"!!!"), std::string::npos);
  EXPECT_EQ(run.Stdout.find("Usage"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir.File("report.txt")).find("Legid"), std::string::npos);
}
}  // namespace
