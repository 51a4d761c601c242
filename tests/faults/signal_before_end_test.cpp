// An ending signal that comes just before the end of the input: the signal came first, so it
// ends the run (128 + n), never the error of the input's end (100). The run is held in the
// flush of its prompt, its standard output a full pipe that nobody reads; the signal taken
// there is pending when the read of the entry starts, and only then does the entry's writer
// close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;

// Where the entry comes from (the parameters; a named pipe given as the database, else the
// standard input, a pipe too) and what has come before the prompt that meets its end.
struct EntrySource {
  const char* Name;
  std::vector<std::string> Args;
  bool Database;
  const char* Before;  // "": the count's prompt; a count: the first name's prompt
};
// The count's read is held where nothing is written before its prompt (no parameter: no box) or
// where the database's open stands between the boxes and it. With a parameter the exit notice
// is installed, and its key wait took the signal after the error of the input's end.
const EntrySource Sources[] = {
    {"TheConsoleLineInputAtTheCount", {}, false, ""},
    {"TheDatabaseFileAtTheCount", {"in.dat"}, true, ""},
    {"TheDatabaseFileAtAName", {"in.dat"}, true, "1\r\n"},
    {"TheStandardInputAtAName", {""}, false, "1\n"},
    {"TheConsoleLineInputAtAName", {}, false, "1\n"},
};

struct SignalCase {
  const EntrySource* Source;
  const StopSignal* Signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.Signal->Name << " before the end of " << c.Source->Name;
}

std::vector<SignalCase> AllCases() {
  std::vector<SignalCase> cases;
  for (const EntrySource& source : Sources) {
    for (const StopSignal& signal : StopSignals) {
      if (signal.Signal != SIGINT) cases.push_back({&source, &signal});
    }
  }
  return cases;
}

// Whether `pid` is in the system call `call` on the descriptor `fd` now (/proc's syscall: the
// number, then the arguments); the loader's reads before the program runs are on other ones.
bool InCall(pid_t pid, long call, int fd) {
  long now = -1;
  unsigned long first = 0;
  std::string text = ReadFileBytes("/proc/" + std::to_string(pid) + "/syscall");
  return std::sscanf(text.c_str(), "%ld %lx", &now, &first) == 2 && now == call &&
         first == static_cast<unsigned long>(fd);
}

bool WaitForCall(pid_t pid, long call, int fd, double seconds) {
  double deadline = Now() + seconds;
  while (!InCall(pid, call, fd)) {
    if (Now() > deadline) return false;
    usleep(2000);
  }
  return true;
}

// Fills the pipe behind `fd` (non-blocking) until it takes no more.
void FillPipe(int fd) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // A whole block no longer fits; the last bytes of room one by one.
  while (write(fd, "x", 1) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

class SignalBeforeEnd : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalBeforeEnd, EndsAsTheSignalNotAsTheEndOfInput) {
  const EntrySource& source = *GetParam().Source;
  const StopSignal& signal = *GetParam().Signal;
  TempDir dir;
  const std::string entry = dir.File(source.Database ? "in.dat" : "typed.pipe");
  const std::string screen = dir.File("screen.pipe");
  ASSERT_EQ(mkfifo(screen.c_str(), 0600), 0);
  // The test's own ends: read and write at once, so that the program's opens never wait.
  int screenEnd = open(screen.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(screenEnd, 0);
  fcntl(screenEnd, F_SETPIPE_SZ, 4096);
  int typedEnd = -1;
  std::string input = dir.File("nothing.txt");
  WriteFileBytes(input, "");
  ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
  if (!source.Database) {
    typedEnd = open(entry.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(typedEnd, 0);
    input = entry;
    if (*source.Before == 0) FillPipe(screenEnd);
  }
  LaunchedProgram program(Analyser, source.Args, ThroughFiles(input, screen, dir.Path()));
  // The database is the first file the run opens.
  const int entryFd = source.Database ? 3 : 0;
  if (source.Database) {
    ASSERT_TRUE(WaitForPipeOpen(program.Pid(), 20));
    if (*source.Before == 0) FillPipe(screenEnd);
    typedEnd = open(entry.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(typedEnd, 0);
  }
  if (*source.Before != 0) {
    // At the count's read, its prompt out; the next prompt's flush finds the screen full.
    ASSERT_TRUE(WaitForCall(program.Pid(), SYS_read, entryFd, 20));
    FillPipe(screenEnd);
    size_t size = std::strlen(source.Before);
    ASSERT_EQ(write(typedEnd, source.Before, size), static_cast<ssize_t>(size));
  }
  // Held in the flush before the read; the signal is taken there and stays pending.
  ASSERT_TRUE(WaitForCall(program.Pid(), SYS_write, 1, 20));
  program.Signal(signal.Signal);
  // Out of the flush, the short wait of the end of its run over, the run reads the entry.
  ASSERT_TRUE(WaitForCall(program.Pid(), SYS_read, entryFd, 20));
  close(typedEnd);
  EXPECT_EQ(program.Wait(20), signal.Code);
  close(screenEnd);
}

INSTANTIATE_TEST_SUITE_P(Analyser, SignalBeforeEnd, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<SignalCase>& param) {
                           return std::string(param.param.Signal->Name) + "Before" +
                                  param.param.Source->Name + "Ends";
                         });
}  // namespace
