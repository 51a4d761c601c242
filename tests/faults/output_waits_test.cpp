// A screen or a file whose reader does not keep up: a write that waits is still ended by a signal,
// and a standard output handed over non-blocking loses nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "faults/fault_support.h"

namespace {
const std::string Generator = SCHOOLGEN_PATH;

// Polls until `pid` sleeps in write(2) on its standard output.
bool WaitForBlockedWrite(pid_t pid, double seconds) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int tries = static_cast<int>(seconds * 200); tries > 0; --tries) {
    long number = -1;
    unsigned long fd = 0;
    if (std::sscanf(ReadFileBytes(path).c_str(), "%ld 0x%lx", &number, &fd) == 2 &&
        number == SYS_write && fd == 1)
      return true;
    timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

// Polls until `pid` is in `state` (the third field of /proc's stat).
bool WaitForState(pid_t pid, char state, double seconds) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  for (int tries = static_cast<int>(seconds * 200); tries > 0; --tries) {
    std::string stat = ReadFileBytes(path);
    size_t end = stat.rfind(')');
    if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == state) return true;
    timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

// The generator's screen through a named pipe of this test's, as `count` students are made.
struct PipedGenerator {
  TempDir dir;
  std::string Pipe = dir.File("screen");
  int ReadEnd = -1;

  explicit PipedGenerator(int count) {
    WriteFileBytes(dir.File("typed.txt"), "adat\n" + std::to_string(count) + "\n");
    if (mkfifo(Pipe.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    // Open first, without waiting, so that the program's open of the other end does not wait.
    ReadEnd = open(Pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~PipedGenerator() { close(ReadEnd); }
};
}  // namespace

TEST(OutputWaits, ASignalEndsAScreenWriteThatNobodyReads) {
  for (const auto& stop : StopSignals) {
    SCOPED_TRACE(stop.Name);
    PipedGenerator run(2000000);
    LaunchedProgram program(Generator, {},
                            ThroughFiles(run.dir.File("typed.txt"), run.Pipe, run.dir.Path()));
    ASSERT_TRUE(WaitForBlockedWrite(program.Pid(), 20)) << "the screen write never waited";
    program.Signal(stop.Signal);
    EXPECT_EQ(program.Wait(20), stop.Code);
    struct stat info;
    EXPECT_EQ(stat(run.dir.File("adat.dat").c_str(), &info), 0) << "the database was not kept";
  }
}

TEST(OutputWaits, ANonBlockingStandardOutputGetsEveryByte) {
  TempDir reference;
  const std::string typed = "adat\n20000\n";
  ProgramRun normal = RunProgram(Generator, {}, typed, FaultOptions(reference));
  ASSERT_EQ(normal.ExitCode, 0);

  PipedGenerator run(20000);
  LaunchedProgram program(
      Generator, {}, ThroughFiles(run.dir.File("typed.txt"), run.Pipe, run.dir.Path(), O_NONBLOCK));
  // A reader slower than the writer, so that the pipe fills and the writes find it full. Before
  // the program opens its end, the pipe reads as ended: only an end after some bytes counts.
  std::string screen;
  char buffer[4096];
  for (double waited = 0; waited < 60; waited += 0.001) {
    ssize_t got = read(run.ReadEnd, buffer, sizeof buffer);
    if (got > 0) screen.append(buffer, static_cast<size_t>(got));
    if (got == 0 && !screen.empty()) break;
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  EXPECT_EQ(program.Wait(20), 0);
  EXPECT_EQ(screen.size(), normal.Stdout.size());
  EXPECT_TRUE(screen == normal.Stdout) << "the screen differs from a normal run's";
}

// A signal that meets the screen write while the pipe has room for a little but not for the
// rest: the end of the run puts in no more than the pipe takes at once, and never waits for the
// reader, which has stopped. The pipe holds one page, so what is left of the write is more than the
// room made; the program is held stopped while the room is made, so that it cannot take the room
// before the signal comes.
TEST(OutputWaits, TheEndOfTheRunTakesOnlyWhatAPipeWithSomeRoomTakesAtOnce) {
  PipedGenerator run(2000000);
  ASSERT_EQ(fcntl(run.ReadEnd, F_SETPIPE_SZ, 4096), 4096);
  LaunchedProgram program(Generator, {},
                          ThroughFiles(run.dir.File("typed.txt"), run.Pipe, run.dir.Path()));
  ASSERT_TRUE(WaitForBlockedWrite(program.Pid(), 20)) << "the screen write never waited";
  program.Signal(SIGSTOP);
  ASSERT_TRUE(WaitForState(program.Pid(), 'T', 20)) << "the program did not stop";
  char page[4096];
  ASSERT_GT(read(run.ReadEnd, page, sizeof page), 0);
  program.Signal(SIGTERM);
  program.Signal(SIGCONT);
  EXPECT_EQ(program.Wait(20), 143) << "the end of the run waited for the reader";
}
