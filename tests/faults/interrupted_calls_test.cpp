// A signal that meets the analyser inside a blocking system call must make the call return, so
// that the run ends through the end sequence; a call restarted after the signal would wait for
// ever. Each case blocks it on a named pipe that never delivers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;

// Polls until `pid` sleeps in system call `call`; for a read, on a descriptor of `path`.
bool WaitForBlockingCall(pid_t pid, long call, const std::string& path, double seconds) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (int tries = static_cast<int>(seconds * 200); tries > 0; --tries) {
    std::string state = ReadFileBytes(proc + "/syscall");
    long number = -1;
    unsigned long firstArgument = 0;
    if (std::sscanf(state.c_str(), "%ld 0x%lx", &number, &firstArgument) == 2 && number == call) {
      if (call != SYS_read) return true;
      std::error_code error;
      auto target =
          std::filesystem::read_symlink(proc + "/fd/" + std::to_string(firstArgument), error);
      if (!error && target == std::filesystem::canonical(path)) return true;
    }
    timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}
}  // namespace

TEST(StopWhileWaiting, SignalInABlockingCallEndsTheRun) {
  struct Case {
    const char* Name;
    bool PipeIsDatabase;  // else the standard input of a keyboard entry
    bool Writer;          // the pipe has a writer, which never writes
    long Call;
  } cases[] = {{"opening a database pipe with no writer", true, false, SYS_openat},
               {"reading a database pipe", true, true, SYS_read},
               {"reading the keyboard entry from a pipe", false, true, SYS_read}};
  for (const Case& c : cases) {
    for (const auto& stop : StopSignals) {
      SCOPED_TRACE(std::string(c.Name) + ", " + stop.Name);
      TempDir dir;
      const std::string pipe = dir.File("pipe");
      ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
      WriteFileBytes(dir.File("typed.txt"), "");
      int writer = c.Writer ? open(pipe.c_str(), O_RDWR | O_CLOEXEC) : -1;
      {
        LaunchedProgram program(
            Analyser,
            c.PipeIsDatabase ? std::vector<std::string>{"pipe"} : std::vector<std::string>{},
            ThroughFiles(c.PipeIsDatabase ? dir.File("typed.txt") : pipe, dir.File("screen.txt"),
                         dir.Path()));
        ASSERT_TRUE(WaitForBlockingCall(program.Pid(), c.Call, pipe, 30));
        program.Signal(stop.Signal);
        EXPECT_EQ(program.Wait(5), stop.Code);
      }
      EXPECT_FALSE(ClosingErrorLine(ReadFileBytes(dir.File("screen.txt"))).Present);
      if (writer >= 0) close(writer);
    }
  }
}
