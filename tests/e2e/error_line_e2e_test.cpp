// The run-time error line of a failed run: last on the standard output, and also on the
// standard error when that leads elsewhere, so that a batch user who sends the screen away
// still reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string Generator = SCHOOLGEN_PATH;

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

struct ErrorRun {
  const char* Name;
  const std::string& Program;
  std::vector<std::string> Args;
  std::string Input;
  int Code;  // 0: a normal end
};
// The generator's input ends at the count's prompt; the analyser is given the database as its
// report.
const ErrorRun Runs[] = {
    {"schoolgen", Generator, {}, "adat\n", 100},
    {"schooldb", Analyser, {"in.dat", "in.dat"}, "", 5},
    {"schoolgen, a normal end", Generator, {}, "adat\n3\n", 0},
};

// One run in a fresh directory holding a database, its standard error redirected by `errors`
// (a shell redirection, "$D" the directory).
ProgramRun RunWith(const ErrorRun& run, const TempDir& dir, const std::string& errors) {
  WriteFileBytes(dir.File("in.dat"), "1\r\nSolo Anna\r\n28001010001\r\n");
  RunOptions options;
  options.WorkDir = dir.Path();
  options.Env = {"D=" + dir.Path()};
  options.Prefix = {"sh", "-c", "exec \"$0\" \"$@\" " + errors};
  return RunProgram(run.Program, run.Args, run.Input, options);
}
}  // namespace

// The standard error a file of its own: it gets the line exactly, ended as a Linux line; the
// standard output keeps the line as its last bytes.
TEST(ErrorLine, AlsoGoesToAStandardErrorApart) {
  for (const ErrorRun& run : Runs) {
    TempDir dir;
    ProgramRun result = RunWith(run, dir, "2>\"$D/err.txt\"");
    ASSERT_EQ(result.ExitCode, run.Code) << run.Name;
    std::string errors = ReadFileBytes(dir.File("err.txt"));
    if (run.Code == 0) {
      EXPECT_EQ(errors, "") << run.Name;
      continue;
    }
    ErrorLine line = ClosingErrorLine(result.Stdout);
    ASSERT_TRUE(line.Present) << run.Name;
    EXPECT_EQ(line.Code, run.Code) << run.Name;
    char code[4];
    std::snprintf(code, sizeof code, "%03d", run.Code);
    EXPECT_EQ(errors, "Runtime error " + std::string(code) + " at " + line.Location + ".\n")
        << run.Name;
  }
}

// The standard error the same file as the standard output, through the same open file or
// another: the line stands there once.
TEST(ErrorLine, StandsOnceWhereBothLeadToTheSameFile) {
  for (const char* errors : {"2>&1", ">\"$D/out.txt\" 2>>\"$D/out.txt\""}) {
    for (const ErrorRun& run : Runs) {
      if (run.Code == 0) continue;
      TempDir dir;
      ProgramRun result = RunWith(run, dir, errors);
      ASSERT_EQ(result.ExitCode, run.Code) << run.Name << " " << errors;
      std::string out = result.Stdout + ReadFileBytes(dir.File("out.txt"));
      EXPECT_EQ(Count(out, "Runtime error"), 1u) << run.Name << " " << errors;
      EXPECT_TRUE(ClosingErrorLine(out).Present) << run.Name << " " << errors;
    }
  }
}
