// A standard input handed over non-blocking (a pipe whose other end has not written yet) is
// waited for, as a blocking one would be, and never taken for the end of the input.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <time.h>

#include <cstdio>
#include <string>

#include "faults/fault_support.h"

namespace {
// Polls until `pid` sleeps in poll(2) or has ended; true for the sleep.
bool WaitForPoll(pid_t pid, double seconds) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int tries = static_cast<int>(seconds * 200); tries > 0; --tries) {
    long number = -1;
    if (std::sscanf(ReadFileBytes(path).c_str(), "%ld", &number) == 1 &&
        (number == SYS_poll || number == SYS_ppoll))
      return true;
    std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] == 'Z') return false;
    timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}
}  // namespace

TEST(NonBlockingInput, AnEmptyPipeIsWaitedForNotTakenForItsEnd) {
  TempDir dir;
  const std::string output = dir.File("screen.txt");
  RunOptions options;
  options.WorkDir = dir.Path();
  options.InputNonBlocking = true;
  options.OutputFile = output;
  LaunchedProgram program(SCHOOLDB_PATH, {}, options);

  bool waited = WaitForPoll(program.Pid(), 20);
  EXPECT_TRUE(program.Send("1\r\nKis Anna\r\n29001011234\r\n"));
  program.EndInput();
  EXPECT_TRUE(waited) << "the program did not wait for its input";
  EXPECT_EQ(program.Wait(30), 0) << ReadFileBytes(output);
  EXPECT_NE(ReadFileBytes(output).find("Legid\x8Bsb l\xA0ny: Kis Anna"), std::string::npos);
}
