// A terminal that stops reading the program's output (a frozen emulator, a stalled remote
// session): the program waits to write, and an ending signal still ends the run at once, with
// the terminal's mode put back as it was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "faults/fault_support.h"

namespace {
const std::string Generator = SCHOOLGEN_PATH;

// The generator in a pseudo-terminal of this test's that is never read: its output fills the
// terminal's buffer, as an emulator that froze would leave it.
class UnreadTerminal {
 public:
  UnreadTerminal(const std::string& workDir, const std::string& typed) {
    pid_ = fork();
    if (pid_ == 0) {
      DieWithParent();
      // As a user's shell starts it: no signal blocked or ignored (a test runner may have some).
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int caught : {SIGTERM, SIGHUP, SIGINT}) signal(caught, SIG_DFL);
      int terminal = terminal_.TakeAsControllingTerminal();
      dup2(terminal, 0);
      dup2(terminal, 1);
      dup2(terminal, 2);
      if (chdir(workDir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      execl(Generator.c_str(), Generator.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (write(terminal_.Master(), typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
      throw std::runtime_error("typing failed");
  }
  ~UnreadTerminal() {
    if (!ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Polls until the program sleeps with the terminal's buffer full of what it wrote.
  bool WaitUntilHeld(double seconds) {
    int asleep = 0;
    for (int tries = static_cast<int>(seconds * 100); tries > 0; --tries) {
      int unread = 0;
      ioctl(terminal_.Master(), FIONREAD, &unread);
      asleep = ProcessState(pid_) == 'S' && unread >= 1024 ? asleep + 1 : 0;
      if (asleep >= 30) return true;
      SleepMs(10);
    }
    return false;
  }

  // The exit code, or -1 when the program has not ended within the time.
  int Wait(double seconds) {
    for (int tries = static_cast<int>(seconds * 100); tries > 0; --tries) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      SleepMs(10);
    }
    return -1;
  }

  bool ModeAsFound() const { return terminal_.ModeAsFound(); }
  pid_t Pid() const { return pid_; }

 private:
  PseudoTerminal terminal_;
  pid_t pid_ = -1;
  bool ended_ = false;
};
}  // namespace

TEST(UnreadTerminal, AnEndingSignalEndsTheRunWithinASecond) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    UnreadTerminal terminal(dir.Path(), "big\r1000000\r");
    ASSERT_TRUE(terminal.WaitUntilHeld(30)) << "the program never waited for the terminal";
    kill(terminal.Pid(), signal);
    int code = terminal.Wait(1.5);
    EXPECT_EQ(code, 128 + signal) << "the signal did not end the run";
    EXPECT_TRUE(terminal.ModeAsFound()) << "the terminal was left in the program's mode";
  }
}
