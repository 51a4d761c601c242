// Both programs started with odd standard streams: closed descriptors and endless input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string Generator = SCHOOLGEN_PATH;
const std::string School2 = DatabaseOf(2);
const std::string Typed = "1\nSolo Anna\n28001010001\n";

struct ClosedCase {
  const char* Name;
  const std::string& Program;
  std::vector<std::string> Args;
  std::string Input;
  int Closed;          // the descriptor closed at the start
  const char* Result;  // the file the run makes
};

// One run in a fresh directory holding the database; the file the run made, or "missing".
std::string ResultOf(const ClosedCase& c, bool closeIt) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School2);
  RunOptions options = FaultOptions(dir);
  if (closeIt) {
    std::string redirection = std::to_string(c.Closed) + (c.Closed == 0 ? "<&-" : ">&-");
    options.Prefix = {"sh", "-c", "exec \"$0\" \"$@\" " + redirection};
  }
  ProgramRun run = RunProgram(c.Program, c.Args, c.Input, options);
  EXPECT_FALSE(run.TimedOut) << c.Name;
  EXPECT_EQ(run.ExitCode, 0) << c.Name;
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School2) << c.Name;
  return ReadFileBytes(dir.File(c.Result));
}
}  // namespace

// A closed standard descriptor must not be taken by the database or the report, or the screen's
// text ends up in that file: the file holds exactly what a normal run writes.
TEST(ClosedStandardStreams, FilesHoldWhatANormalRunWrites) {
  const ClosedCase cases[] = {
      {"schoolgen, output closed", Generator, {}, "adat\n3\n", 1, "adat.dat"},
      {"schoolgen, error output closed", Generator, {}, "adat\n3\n", 2, "adat.dat"},
      {"schooldb, input closed", Analyser, {"in.dat", "rep.txt"}, "", 0, "rep.txt"},
      {"schooldb, output closed", Analyser, {"in.dat", "rep.txt"}, "", 1, "rep.txt"},
      {"schooldb, error output closed", Analyser, {"in.dat", "rep.txt"}, "", 2, "rep.txt"},
      {"schooldb from the console, output closed",
       Analyser,
       {"missing.dat", "rep.txt"},
       Typed,
       1,
       "rep.txt"},
      {"schooldb from the console, error output closed",
       Analyser,
       {"missing.dat", "rep.txt"},
       Typed,
       2,
       "rep.txt"},
  };
  for (const auto& c : cases) {
    std::string normal = ResultOf(c, false);
    ASSERT_FALSE(normal.empty()) << c.Name;
    EXPECT_TRUE(ResultOf(c, true) == normal) << c.Name;
  }
}

// Input that never ends a line (/dev/zero, as the input file or as the standard input, through
// each binding that reads it): a termination request or the break key still ends the run. The
// runs are unprivileged, so that no fault can touch the device.
TEST(EndlessInput, StopsOnASignal) {
  if (!RunningAsRoot()) GTEST_SKIP() << "switching to nobody needs root";
  struct Case {
    const char* Name;
    const std::string& Program;
    std::vector<std::string> Args;
    bool FromStandardInput;
  } cases[] = {
      {"schooldb, the input file", Analyser, {"/dev/zero", "r.txt"}, false},
      {"schooldb, the standard input named by the empty name", Analyser, {"", "r.txt"}, true},
      {"schooldb, the console device", Analyser, {}, true},
      {"schooldb, the text console", Analyser, {"a", "b", "c"}, true},
      {"schoolgen, the text console", Generator, {}, true},
  };
  for (const auto& c : cases) {
    for (const auto& stop : StopSignals) {
      std::string label = std::string(c.Name) + ", " + stop.Name;
      TempDir dir;
      WriteFileBytes(dir.File("none.txt"), "");
      std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                       ProgramCopyIn(dir, c.Program)};
      args.insert(args.end(), c.Args.begin(), c.Args.end());
      LaunchedProgram program("/usr/bin/setpriv", args,
                              ThroughFiles(c.FromStandardInput ? "/dev/zero" : dir.File("none.txt"),
                                           dir.File("screen.txt"), dir.Path()));
      // Far past its start-up, so the signal meets the endless read.
      ASSERT_TRUE(WaitForBytesRead(program.Pid(), 4 << 20, 30)) << label;
      program.Signal(stop.Signal);
      EXPECT_EQ(program.Wait(10), stop.Code) << label;
    }
  }
}
