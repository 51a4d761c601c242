// A job in the background that no stop can hold, and a terminal that can no longer tell its
// foreground. A shell stops a background job that sets the terminal; where SIGTTOU was inherited
// ignored, or the job's process group is orphaned (`( schoolgen & )`: the system discards the
// stops sent to it), the job must still leave the terminal alone and wait for it without using
// the processor. Each run is in a pseudo-terminal of this test's, with a stand-in for the shell
// as the terminal's session leader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string Generator = SCHOOLGEN_PATH;

// Why no stop holds the job.
enum class Unstoppable {
  StopsIgnored,   // SIGTTOU inherited ignored, as a terminal multiplexer's pane command has it
  GroupOrphaned,  // the job's parent left at once, as `( program & )` in an interactive shell
};

// Runs in the job's process, before exec: the terminal as every standard stream.
[[noreturn]] void ExecJob(const std::string& dir, int terminal, std::vector<std::string> argv) {
  DieWithParent();
  dup2(terminal, 0);
  dup2(terminal, 1);
  dup2(terminal, 2);
  if (terminal > 2) close(terminal);
  if (chdir(dir.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm", 1);
  std::vector<char*> pointers = Pointers(argv);
  execv(pointers[0], pointers.data());
  _exit(127);
}

long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// The program started in the background of a terminal whose session leader stands in for the
// shell: it never touches the terminal itself, and hands it to the job when told to, as fg does.
// The test takes in whatever is left when the leader goes (a child subreaper), so that an
// orphaned job's end is read as the shell's would be.
class BackgroundJob {
 public:
  BackgroundJob(const TempDir& dir, const std::vector<std::string>& argv, Unstoppable how) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int report[2], commands[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    shell_ = fork();
    if (shell_ == 0) {
      DieWithParent();
      close(report[0]);
      close(commands[1]);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int caught : {SIGTERM, SIGHUP, SIGINT, SIGTTOU}) signal(caught, SIG_DFL);
      int terminal = terminal_.TakeAsControllingTerminal();
      pid_t group = fork();
      if (group == 0) {
        setpgid(0, 0);
        if (how == Unstoppable::StopsIgnored) {
          signal(SIGTTOU, SIG_IGN);
          pid_t self = getpid();
          if (write(report[1], &self, sizeof self) != sizeof self) _exit(125);
          ExecJob(dir.Path(), terminal, argv);
        }
        // The job's parent goes at once: nobody of the session is left who could continue it.
        // The job starts once the test has taken it in, so that no stop of it comes first.
        pid_t parent = getpid();
        pid_t job = fork();
        if (job == 0) {
          while (getppid() == parent) SleepMs(1);
          ExecJob(dir.Path(), terminal, argv);
        }
        _exit(write(report[1], &job, sizeof job) == sizeof job ? 0 : 125);
      }
      setpgid(group, group);
      // The hang-up's SIGHUP goes to the session leader alone, which passes it on to no job.
      signal(SIGHUP, SIG_IGN);
      if (how == Unstoppable::GroupOrphaned) waitpid(group, nullptr, 0);
      char command = 0;
      while (read(commands[0], &command, 1) == 1) {
        tcsetpgrp(terminal, group);
        killpg(group, SIGCONT);
      }
      _exit(0);
    }
    close(report[1]);
    close(commands[0]);
    commands_ = commands[1];
    if (read(report[0], &job_, sizeof job_) != sizeof job_) job_ = -1;
    close(report[0]);
  }
  ~BackgroundJob() {
    if (job_ > 0) kill(job_, SIGKILL);
    close(commands_);
    waitpid(shell_, nullptr, 0);
    // Taken in here once the shell has gone, if not before.
    if (job_ > 0) waitpid(job_, nullptr, 0);
  }

  pid_t Pid() const { return job_; }
  // The terminal window goes away.
  void HangUp() { terminal_.CloseMaster(); }
  void BringToForeground() {
    if (write(commands_, "f", 1) != 1) throw std::runtime_error("no shell");
  }

  // Polls what the terminal shows until it holds `text`.
  bool WaitForText(const std::string& text, double seconds) {
    return shown_.WaitFor(text, seconds);
  }
  // Everything the terminal got so far.
  const std::string& Shown() { return shown_.All(); }

  // The job's exit code (128 + the signal that ended it) as its zombie tells it, or -1 when it
  // has not ended within the time.
  int Wait(double seconds) {
    for (int tries = static_cast<int>(seconds * 100); tries > 0; --tries) {
      if (ProcessState(job_) == 'Z') {
        // The stat's last field is the status as wait would give it.
        std::string stat = ReadFileBytes("/proc/" + std::to_string(job_) + "/stat");
        int status = -1;
        if (std::sscanf(stat.c_str() + stat.find_last_of(' ', stat.size() - 2), "%d", &status) != 1)
          return -1;
        return (status & 0x7f) != 0 ? 128 + (status & 0x7f) : status >> 8;
      }
      SleepMs(10);
    }
    return -1;
  }

  bool ModeAsFound() const { return terminal_.ModeAsFound(); }

 private:
  PseudoTerminal terminal_;
  TerminalShown shown_{terminal_};
  pid_t shell_ = -1;
  pid_t job_ = -1;
  int commands_ = -1;
};

struct JobCase {
  const char* Name;
  bool Analysing;  // the analyser with a report file, or the generator
  Unstoppable How;
  const char* Shown;  // on its first screen
};
void PrintTo(const JobCase& c, std::ostream* out) {
  *out << c.Name;
}

const JobCase JobCases[] = {
    {"GeneratorWithStopsIgnored", false, Unstoppable::StopsIgnored, "Tudnival"},
    {"AnalyserWithStopsIgnored", true, Unstoppable::StopsIgnored, "File-Input"},
    {"GeneratorInAnOrphanedGroup", false, Unstoppable::GroupOrphaned, "Tudnival"},
    {"AnalyserInAnOrphanedGroup", true, Unstoppable::GroupOrphaned, "File-Input"},
};

class UnstoppableJobTest : public ::testing::TestWithParam<JobCase> {
 protected:
  void SetUp() override { WriteFileBytes(dir_.File("in.dat"), DatabaseOf(2)); }
  std::vector<std::string> Argv() const {
    if (GetParam().Analysing) return {Analyser, "in.dat", "rep.txt"};
    return {Generator};
  }
  // The job waits asleep, without using the processor, and draws nothing.
  static void ExpectWaitingUnseen(BackgroundJob& job) {
    WaitWatch watch = WatchWaiting(job.Pid(), 20);
    EXPECT_TRUE(watch.UsedNoProcessor())
        << "the wait spun: asleep: " << watch.Asleep << ", " << watch.Processor
        << " s of processor in " << watch.Wall << " s";
    EXPECT_EQ(job.Shown(), "") << "the job drew on a terminal that is not its own";
  }
  TempDir dir_;
};
}  // namespace

// Not its terminal: nothing drawn, the mode not set, the wait asleep; an ending signal ends the
// run as it would in the foreground, and the terminal is still as the shell has it.
TEST_P(UnstoppableJobTest, LeavesTheTerminalAloneAndSleepsUntilASignalEndsIt) {
  for (const StopSignal& stop : StopSignals) {
    SCOPED_TRACE(stop.Name);
    BackgroundJob job(dir_, Argv(), GetParam().How);
    ExpectWaitingUnseen(job);
    EXPECT_TRUE(job.ModeAsFound()) << "the job set the mode of a terminal that is not its own";
    kill(job.Pid(), stop.Signal);
    EXPECT_EQ(job.Wait(10), stop.Code);
    EXPECT_EQ(job.Shown(), "");
    EXPECT_TRUE(job.ModeAsFound()) << "the mode was left changed";
  }
}

// Handed the terminal, the waiting job takes it, and gives it back as it found it.
TEST_P(UnstoppableJobTest, TakesTheTerminalOnceInTheForegroundAndPutsItBack) {
  BackgroundJob job(dir_, Argv(), GetParam().How);
  ExpectWaitingUnseen(job);
  job.BringToForeground();
  ASSERT_TRUE(job.WaitForText(GetParam().Shown, 20)) << job.Shown();
  EXPECT_FALSE(job.ModeAsFound()) << "the job never set the terminal up for keys";
  kill(job.Pid(), SIGTERM);
  EXPECT_EQ(job.Wait(10), 128 + SIGTERM);
  EXPECT_TRUE(job.ModeAsFound()) << "the mode was left changed";
}

// The terminal hangs up under the waiting job, whose group gets no SIGHUP: a terminal that can
// no longer tell its foreground has hung up, and the run ends as on that signal.
TEST_P(UnstoppableJobTest, EndsAsOnAHangUpWhenTheTerminalGoesWhileItWaits) {
  BackgroundJob job(dir_, Argv(), GetParam().How);
  ExpectWaitingUnseen(job);
  job.HangUp();
  EXPECT_EQ(job.Wait(10), 128 + SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(Jobs, UnstoppableJobTest, ::testing::ValuesIn(JobCases),
                         [](const ::testing::TestParamInfo<JobCase>& param) {
                           return std::string(param.param.Name);
                         });

// The generator as the terminal's session leader, with SIGHUP ignored (as under nohup): the
// terminal hangs up while it writes a large file. A terminal that can no longer tell its
// foreground has hung up; the run goes on with its output refused, and ends at its closing key
// wait as a hung-up key read does, with the file whole. A run that spins instead stops the file
// from growing while it uses the processor.
TEST(TerminalHangUp, TheGeneratorIgnoringItWritesTheWholeFileWithoutSpinning) {
  TempDir dir;
  const std::string file = dir.File("big.dat");
  constexpr int Count = 200000;
  PseudoTerminal terminal;
  pid_t pid = fork();
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int caught : {SIGTERM, SIGINT, SIGTTOU}) signal(caught, SIG_DFL);
    signal(SIGHUP, SIG_IGN);
    ExecJob(dir.Path(), terminal.TakeAsControllingTerminal(), {Generator});
  }
  struct Reaped {
    pid_t Pid;
    bool Ended = false;
    ~Reaped() {
      if (Ended) return;
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
  } run{pid};
  TerminalShown shown(terminal);
  // A key for the notice, then the file's name and the count.
  const std::pair<const char*, std::string> steps[] = {
      {"Tudnival", "x"}, {"neve", "big\r"}, {"Elemsz", std::to_string(Count) + "\r"}};
  for (const auto& [prompt, typed] : steps) {
    ASSERT_TRUE(shown.WaitFor(prompt, 20)) << shown.All();
    ASSERT_EQ(write(terminal.Master(), typed.data(), typed.size()),
              static_cast<ssize_t>(typed.size()));
  }
  // Hung up once the file has its first bytes, while the terminal is still read.
  for (double deadline = Now() + 20; FileSize(file) <= 0; SleepMs(5)) {
    ASSERT_LT(Now(), deadline) << "the generator never wrote its file";
    shown.Drain();
  }
  terminal.CloseMaster();

  int status = -1;
  long size = FileSize(file);
  double processor = ProcessorSeconds(pid);
  for (double deadline = Now() + 60, look = Now(); waitpid(pid, &status, WNOHANG) != pid;) {
    ASSERT_LT(Now(), deadline) << "the run never ended";
    SleepMs(20);
    if (Now() - look < 2) continue;
    double used = ProcessorSeconds(pid) - processor;
    ASSERT_FALSE(FileSize(file) == size && used > 1)
        << "the run spun: the file stayed at " << size << " bytes while it used " << used
        << " s of processor in " << Now() - look << " s";
    look = Now();
    size = FileSize(file);
    processor += used;
  }
  run.Ended = true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << status;
  const std::string written = ReadFileBytes(file);
  size_t lines = 0;
  for (size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 2u * Count + 1) << "the file is not whole";
  EXPECT_EQ(written.rfind(std::to_string(Count) + "\r\n", 0), 0u);
}
