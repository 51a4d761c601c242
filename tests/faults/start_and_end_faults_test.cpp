// The start and the end of a run under odd conditions: a real-time policy on one processor, and
// closed standard descriptors where /dev holds nothing.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string Generator = SCHOOLGEN_PATH;
const std::string School2 = DatabaseOf(2);

struct StartCase {
  const char* Name;
  const std::string& Program;
  std::vector<std::string> Args;
  std::string Input;
  const char* Result;  // the file the run makes
};
const StartCase StartCases[] = {
    {"schoolgen", Generator, {}, "adat\n3\n", "adat.dat"},
    {"schooldb", Analyser, {"in.dat", "rep.txt"}, "", "rep.txt"},
};

// Pinned to one processor under SCHED_FIFO, where a thread of the process other than the
// spinning one would never run.
const std::vector<std::string> RealTimeOnOneProcessor = {"taskset", "-c", "0", "chrt", "-f", "1"};

bool RealTimeAllowed() {
  return std::system("taskset -c 0 chrt -f 1 true >/dev/null 2>&1") == 0;
}

// Whether the process catches `signal` by now (its run-time support has started).
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal - 1) & 1) != 0;
  }
  return false;
}

// The calling thread on processor 0 under SCHED_FIFO above the run's priority while it lives,
// its children started under the normal policy: a run pinned there gets the processor only
// while this thread sleeps, so the thread sees the run's state at most a pause late and acts on
// it before the run moves on.
class AboveTheRunOnProcessorZero {
 public:
  AboveTheRunOnProcessorZero() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t zero;
    CPU_ZERO(&zero);
    CPU_SET(0, &zero);
    sched_param priority{2};
    held_ = sched_setaffinity(0, sizeof zero, &zero) == 0 &&
            sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &priority) == 0;
  }
  ~AboveTheRunOnProcessorZero() {
    sched_param normal{0};
    sched_setscheduler(0, SCHED_OTHER, &normal);
    sched_setaffinity(0, sizeof saved_, &saved_);
  }
  AboveTheRunOnProcessorZero(const AboveTheRunOnProcessorZero&) = delete;
  AboveTheRunOnProcessorZero& operator=(const AboveTheRunOnProcessorZero&) = delete;
  bool Held() const { return held_; }

 private:
  cpu_set_t saved_;
  bool held_ = false;
};

// Polls every millisecond: the run below this thread goes on for one pause at most.
bool AwaitCatching(pid_t pid, int signal) {
  for (int i = 0; i < 10000; ++i) {
    if (Catches(pid, signal)) return true;
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}
}  // namespace

// The start-up's calibrations wait for the tick to move; both programs get through them and
// make their file as they do under the normal policy.
TEST(RealTimePolicy, BothProgramsStartAndFinish) {
  if (!RealTimeAllowed()) GTEST_SKIP() << "SCHED_FIFO on processor 0 is not permitted here";
  for (const StartCase& c : StartCases) {
    std::string made[2];
    ProgramRun runs[2];
    for (int realTime = 0; realTime < 2; ++realTime) {
      TempDir dir;
      WriteFileBytes(dir.File("in.dat"), School2);
      RunOptions options = FaultOptions(dir);
      options.TimeoutSeconds = 20;
      if (realTime) options.Prefix = RealTimeOnOneProcessor;
      runs[realTime] = RunProgram(c.Program, c.Args, c.Input, options);
      made[realTime] = ReadFileBytes(dir.File(c.Result));
    }
    EXPECT_FALSE(runs[1].TimedOut) << c.Name;
    EXPECT_EQ(runs[1].ExitCode, 0) << c.Name;
    EXPECT_EQ(runs[0].ExitCode, 0) << c.Name;
    EXPECT_FALSE(made[0].empty()) << c.Name;
    EXPECT_EQ(made[1], made[0]) << c.Name;
  }
}

// A termination request that comes while the start-up waits for the tick ends the run. The
// request is sent within a millisecond of the run's handlers being set, while its calibrations
// still wait two ticks (110 ms) for the tick to move: the test runs above the run on its one
// processor, so the run cannot move on between the test's look and its signal.
TEST(RealTimePolicy, ATerminationDuringTheStartUpEndsTheRun) {
  if (!RealTimeAllowed()) GTEST_SKIP() << "SCHED_FIFO on processor 0 is not permitted here";
  for (const StartCase& c : StartCases) {
    AboveTheRunOnProcessorZero above;
    ASSERT_TRUE(above.Held()) << "SCHED_FIFO 2 on processor 0 for the test";
    TempDir dir;
    WriteFileBytes(dir.File("in.dat"), School2);
    WriteFileBytes(dir.File("none.txt"), "");
    std::vector<std::string> args(RealTimeOnOneProcessor.begin() + 1, RealTimeOnOneProcessor.end());
    args.push_back(c.Program);
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    LaunchedProgram program("/usr/bin/taskset", args,
                            ThroughFiles(dir.File("none.txt"), dir.File("screen.txt"), dir.Path()));
    ASSERT_TRUE(AwaitCatching(program.Pid(), SIGTERM)) << c.Name;
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(10), 128 + SIGTERM) << c.Name;
    // Ended in the start-up: nothing was put on the screen.
    EXPECT_EQ(ReadFileBytes(dir.File("screen.txt")), "") << c.Name;
  }
}

namespace {
struct ClosedCase {
  const char* Name;
  const StartCase& Run;
  int Closed;  // the descriptor closed at the start
  int ExitCode;
};

// A run in a private mount namespace whose /dev is an empty file system, with `closed` closed
// (-1: none); the file the run made.
std::string ResultWithoutDevices(const StartCase& c, int closed, int expectedCode) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School2);
  RunOptions options = FaultOptions(dir);
  std::string redirection =
      closed < 0 ? "" : std::to_string(closed) + (closed == 0 ? "<&-" : ">&-");
  options.Prefix = {"unshare",
                    "--mount",
                    "--propagation",
                    "private",
                    "--",
                    "sh",
                    "-c",
                    "mount -t tmpfs -o size=1m,mode=0755 no-dev /dev || exit 125\n"
                    "exec \"$@\" " +
                        redirection,
                    "no-dev"};
  ProgramRun run = RunProgram(c.Program, c.Args, c.Input, options);
  EXPECT_FALSE(run.TimedOut) << c.Name << " " << closed;
  EXPECT_EQ(run.ExitCode, expectedCode) << c.Name << " " << closed;
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School2) << c.Name << " " << closed;
  return ReadFileBytes(dir.File(c.Result));
}
}  // namespace

// Where /dev/null cannot be opened, a closed standard descriptor is still held, by nothing of
// the user's: no file the run opens takes its number, so the file holds what a normal run
// writes. The analyser's screen on a closed standard output is a write refused as to a closed
// pipe (101), and its report then ends where that write came.
TEST(ClosedStandardStreams, AreHeldWhereDevHasNoNull) {
  if (!RunningAsRoot()) GTEST_SKIP() << "a private mount namespace needs root";
  // Enough students that the screen is written while the database is still open.
  const StartCase generator = {"schoolgen", Generator, {}, "adat\n5000\n", "adat.dat"};
  const StartCase& analyser = StartCases[1];
  const ClosedCase cases[] = {
      {"schoolgen, output closed", generator, 1, 0},
      {"schoolgen, error output closed", generator, 2, 0},
      {"schooldb, input closed", analyser, 0, 0},
      {"schooldb, output closed", analyser, 1, 101},
      {"schooldb, error output closed", analyser, 2, 0},
  };
  for (const ClosedCase& c : cases) {
    std::string normal = ResultWithoutDevices(c.Run, -1, 0);
    ASSERT_FALSE(normal.empty()) << c.Name;
    std::string result = ResultWithoutDevices(c.Run, c.Closed, c.ExitCode);
    if (c.ExitCode == 0) {
      EXPECT_TRUE(result == normal) << c.Name << ": " << result.size() << " bytes";
    } else {
      EXPECT_EQ(normal.compare(0, result.size(), result), 0) << c.Name << ": not a prefix";
    }
  }
}
