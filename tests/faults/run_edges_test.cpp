// The edges of a run at a terminal: what it inherits through exec (a blocked mask, an armed
// alarm), a terminal that hangs up, and the standard error reaching the same terminal by another
// name. Each run is the analyser in a pseudo-terminal of this test's, started by a session leader
// of its own that outlives a hang-up and reports the program's exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string Generator = SCHOOLGEN_PATH;

// What the program inherits from the process that starts it.
struct Inherited {
  bool BlockAlarm = false;       // SIGALRM blocked
  bool BlockAll = false;         // every signal blocked
  unsigned AlarmSeconds = 0;     // alarm() armed before exec
  bool NoTimerOfItsOwn = false;  // RLIMIT_SIGPENDING 0: timer_create is refused
  bool OutputToTty = false;      // the standard output as /dev/tty
  bool ErrorToTty = false;       // the standard error as /dev/tty
};

// Runs in the program's process, after fork and before exec.
void TakeOn(const Inherited& inherited, const std::string& terminalName) {
  sigset_t mask;
  sigemptyset(&mask);
  if (inherited.BlockAll) sigfillset(&mask);
  if (inherited.BlockAlarm) sigaddset(&mask, SIGALRM);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  int tty = open("/dev/tty", O_RDWR);
  int own = open(terminalName.c_str(), O_RDWR);
  dup2(own, 0);
  dup2(inherited.OutputToTty ? tty : own, 1);
  dup2(inherited.ErrorToTty ? tty : own, 2);
  if (inherited.NoTimerOfItsOwn) {
    rlimit none = {0, 0};
    setrlimit(RLIMIT_SIGPENDING, &none);
  }
  if (inherited.AlarmSeconds != 0) alarm(inherited.AlarmSeconds);
}

// A program in a pseudo-terminal; the test reads all it shows and may type, signal it, or
// close the terminal's other end.
class ProgramAtTerminal {
 public:
  ProgramAtTerminal(const TempDir& dir, const std::vector<std::string>& args,
                    const Inherited& inherited, const std::string& program = Analyser) {
    const std::string& name = terminal_.Name();
    int pidPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers = Pointers(argv);
    leader_ = fork();
    if (leader_ == 0) {
      DieWithParent();
      for (int caught : {SIGTERM, SIGHUP, SIGINT, SIGALRM}) signal(caught, SIG_DFL);
      // The terminal's other end is the test's alone: closing it must hang the terminal up.
      terminal_.TakeAsControllingTerminal();
      pid_t started = fork();
      if (started == 0) {
        DieWithParent();
        TakeOn(inherited, name);
        if (chdir(dir.Path().c_str()) != 0) _exit(126);
        setenv("TERM", "xterm", 1);
        execv(program.c_str(), pointers.data());
        _exit(127);
      }
      // The hang-up's SIGHUP goes to the session leader alone, which stays to report; so does
      // Ctrl-C's SIGINT, sent to the whole foreground group.
      for (int ignored : {SIGHUP, SIGINT}) signal(ignored, SIG_IGN);
      if (write(pidPipe[1], &started, sizeof started) != sizeof started) _exit(125);
      int status = 0;
      waitpid(started, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    close(pidPipe[1]);
    if (read(pidPipe[0], &program_, sizeof program_) != sizeof program_) program_ = -1;
    close(pidPipe[0]);
  }
  ~ProgramAtTerminal() {
    if (!ended_) {
      if (program_ > 0) kill(program_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
  }

  // Polls what the terminal shows until it holds `text`.
  bool WaitForText(const std::string& text, double seconds) {
    return shown_.WaitFor(text, seconds);
  }

  // Everything the terminal got so far.
  const std::string& Shown() { return shown_.All(); }

  void Type(const std::string& keys) {
    if (write(terminal_.Master(), keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      throw std::runtime_error("typing failed");
  }
  void Signal(int signal) const { kill(program_, signal); }
  // The terminal window goes away.
  void HangUp() { terminal_.CloseMaster(); }

  // The program's exit code (128 + the signal that ended it), or -1 when it has not ended within
  // the time.
  int Wait(double seconds) {
    for (int tries = static_cast<int>(seconds * 100); tries > 0; --tries) {
      shown_.Drain();
      int status = 0;
      if (waitpid(leader_, &status, WNOHANG) == leader_) {
        ended_ = true;
        shown_.Drain();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      SleepMs(10);
    }
    return -1;
  }

  bool ModeAsFound() const { return terminal_.ModeAsFound(); }

 private:
  PseudoTerminal terminal_;
  pid_t leader_ = -1;
  pid_t program_ = -1;
  bool ended_ = false;
  TerminalShown shown_{terminal_};
};

// The first key wait of a run with a report file: the input file's message box.
constexpr const char* FirstKeyWait = "File-Input";

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.Name;
}

class RunEdgesTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(dir_.File("in.dat"), DatabaseOf(2)); }
  TempDir dir_;
  const std::vector<std::string> args_ = {"in.dat", "rep.txt"};
};
}  // namespace

// --- A mask inherited through exec -------------------------------------------------------------

namespace {
struct MaskCase {
  std::string Name;
  Inherited Start;
  int Signal;        // sent at the first key wait (0: Ctrl-C typed)
  int ExpectedCode;  // the run's exit code
};
void PrintTo(const MaskCase& c, std::ostream* out) {
  *out << c.Name;
}

Inherited Blocking(bool alarmOnly) {
  Inherited start;
  start.BlockAlarm = alarmOnly;
  start.BlockAll = !alarmOnly;
  return start;
}

// Where the program can make no timer of its own, the process's interval timer is its clock.
Inherited NoTimerOfItsOwn() {
  Inherited start = Blocking(true);
  start.NoTimerOfItsOwn = true;
  return start;
}

// Every real-time signal, whose range the C library knows only at run time, ends the run as its
// default action would.
std::vector<MaskCase> MaskCases() {
  std::vector<MaskCase> cases = {
      {"AlarmBlockedThenTerminated", Blocking(true), SIGTERM, 128 + SIGTERM},
      {"AllBlockedThenHungUpOn", Blocking(false), SIGHUP, 128 + SIGHUP},
      {"AllBlockedThenInterrupted", Blocking(false), SIGINT, 255},
      {"AllBlockedThenCtrlCTyped", Blocking(false), 0, 255},
      {"NoTimerOfItsOwnThenTerminated", NoTimerOfItsOwn(), SIGTERM, 128 + SIGTERM},
  };
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    std::string which = signal == SIGRTMIN   ? "Min"
                        : signal == SIGRTMAX ? "Max"
                                             : "MinPlus" + std::to_string(signal - SIGRTMIN);
    cases.push_back(
        {"AllBlockedThenSentRealTimeSignal" + which, Blocking(false), signal, 128 + signal});
  }
  return cases;
}

class InheritedMaskTest : public RunEdgesTest, public ::testing::WithParamInterface<MaskCase> {};
}  // namespace

// The start-up gets through its calibrations, and the run reacts to signals as with no mask.
TEST_P(InheritedMaskTest, TheRunGetsItsTickAndItsSignals) {
  const MaskCase& c = GetParam();
  ProgramAtTerminal run(dir_, args_, c.Start);
  ASSERT_TRUE(run.WaitForText(FirstKeyWait, 20)) << "the start-up never ended";
  if (c.Signal == 0) {
    run.Type("\x03");
  } else {
    run.Signal(c.Signal);
  }
  EXPECT_EQ(run.Wait(10), c.ExpectedCode);
  EXPECT_TRUE(run.ModeAsFound());
}

INSTANTIATE_TEST_SUITE_P(Masks, InheritedMaskTest, ::testing::ValuesIn(MaskCases()),
                         CaseName<MaskCase>);

// --- An alarm inherited through exec ------------------------------------------------------------

namespace {
struct AlarmCase {
  const char* Name;
  Inherited Start;
};
void PrintTo(const AlarmCase& c, std::ostream* out) {
  *out << c.Name;
}

Inherited AlarmIn(unsigned seconds, bool noTimerOfItsOwn) {
  Inherited start;
  start.AlarmSeconds = seconds;
  start.NoTimerOfItsOwn = noTimerOfItsOwn;
  return start;
}

const AlarmCase AlarmCases[] = {
    {"BesideTheProgramsOwnTimer", AlarmIn(2, false)},
    {"TakenOverByTheIntervalTimer", AlarmIn(2, true)},
};

class InheritedAlarmTest : public RunEdgesTest, public ::testing::WithParamInterface<AlarmCase> {};
}  // namespace

// The alarm is no tick: when it goes off the run ends as SIGALRM's default would, 128 + 14, with
// the terminal put back.
TEST_P(InheritedAlarmTest, EndsTheRunAtItsTime) {
  // It goes off at the first key wait, or on a loaded machine already in the start-up.
  ProgramAtTerminal run(dir_, args_, GetParam().Start);
  EXPECT_EQ(run.Wait(20), 128 + SIGALRM);
  EXPECT_TRUE(run.ModeAsFound());
}

INSTANTIATE_TEST_SUITE_P(Alarms, InheritedAlarmTest, ::testing::ValuesIn(AlarmCases),
                         CaseName<AlarmCase>);

// --- A terminal that hangs up -------------------------------------------------------------------

namespace {
struct HangUpCase {
  const char* Name;
  bool Analysing;     // the analyser with a report file, or the generator
  const char* First;  // on the first screen
  const char* Typed;  // keys typed once the first screen is shown
  const char* Shown;  // on the screen while the program waits
};
void PrintTo(const HangUpCase& c, std::ostream* out) {
  *out << c.Name;
}

const HangUpCase HangUpCases[] = {
    {"AtTheAnalysersMessageBox", true, FirstKeyWait, "", FirstKeyWait},
    {"AtTheGeneratorsNotice", false, "Tudnival", "", "Tudnival"},
    {"AtTheGeneratorsFileNamePrompt", false, "Tudnival", "x", "neve"},
};

class HangUpTest : public RunEdgesTest, public ::testing::WithParamInterface<HangUpCase> {};
}  // namespace

// Its SIGHUP goes to the session's leader alone; the program's key read fails, and that is no
// key: the run ends as on SIGHUP, never as if keys had been pressed.
TEST_P(HangUpTest, EndsTheRunAsItsSignalWould) {
  const HangUpCase& c = GetParam();
  std::vector<std::string> args;
  if (c.Analysing) args = args_;
  ProgramAtTerminal run(dir_, args, {}, c.Analysing ? Analyser : Generator);
  ASSERT_TRUE(run.WaitForText(c.First, 20)) << run.Shown();
  run.Type(c.Typed);
  ASSERT_TRUE(run.WaitForText(c.Shown, 20)) << run.Shown();
  run.HangUp();
  EXPECT_EQ(run.Wait(10), 128 + SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(HangUps, HangUpTest, ::testing::ValuesIn(HangUpCases),
                         CaseName<HangUpCase>);

// --- The standard error on the same terminal ----------------------------------------------------

namespace {
struct SameTerminalCase {
  const char* Name;
  bool OutputToTty;  // else the terminal's own /dev/pts/N
  bool ErrorToTty;
};
void PrintTo(const SameTerminalCase& c, std::ostream* out) {
  *out << c.Name;
}

const SameTerminalCase SameTerminalCases[] = {
    {"OutputByItsOwnNameErrorAsTty", false, true},
    {"OutputAsTtyErrorByItsOwnName", true, false},
    {"BothByItsOwnName", false, false},
};

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class SameTerminalTest : public RunEdgesTest,
                         public ::testing::WithParamInterface<SameTerminalCase> {};
}  // namespace

// /dev/tty and the terminal's own name lead to one terminal: the error line stands on it once.
TEST_P(SameTerminalTest, ShowsTheErrorLineOnce) {
  Inherited start;
  start.OutputToTty = GetParam().OutputToTty;
  start.ErrorToTty = GetParam().ErrorToTty;
  // A report in a folder that is not there: run-time error 3 once both boxes and the notice are
  // passed.
  ProgramAtTerminal run(dir_, {"in.dat", "none/rep.txt"}, start);
  ASSERT_TRUE(run.WaitForText(FirstKeyWait, 20)) << run.Shown();
  run.Type("\r");
  ASSERT_TRUE(run.WaitForText("File-Output", 20)) << run.Shown();
  run.Type("\r");
  ASSERT_TRUE(run.WaitForText("hiba", 20)) << run.Shown();
  run.Type("\r");
  EXPECT_EQ(run.Wait(10), 3);
  EXPECT_EQ(Occurrences(run.Shown(), "Runtime"), 1u) << run.Shown();
}

INSTANTIATE_TEST_SUITE_P(ErrorLines, SameTerminalTest, ::testing::ValuesIn(SameTerminalCases),
                         CaseName<SameTerminalCase>);
