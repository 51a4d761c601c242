#include "support/run_program.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {
// The clock library's state shared by the processes of one run: a semaphore and an eight-byte
// count, made here under names of this test process's and removed after the run. Named by no
// process of the run, they are never taken for a process's own (which one that ends would
// remove under the others' feet), and no stale file of another run has their names.
}  // namespace

class LaunchedProgram::FakedClock {
 public:
  FakedClock() {
    static int runs = 0;
    // O_EXCL refuses a name that exists, and each try takes the next number: process 4321 tries
    // /school_clock_4321_1, then /school_clock_4321_2. Setting is filled only once both objects
    // exist, which ends the loop.
    for (int tries = 0; tries < 100 && Setting.empty(); ++tries) {
      std::string name = "/school_clock_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
      sem_t* semaphore = sem_open((name + "_sem").c_str(), O_CREAT | O_EXCL, 0600, 1);
      if (semaphore == SEM_FAILED) continue;
      // This closes only the handle; the named semaphore stays until sem_unlink, for the run's
      // processes to open.
      sem_close(semaphore);
      int memory = shm_open((name + "_shm").c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
      if (memory < 0 || ftruncate(memory, sizeof(uint64_t)) != 0) {
        if (memory >= 0) close(memory);
        sem_unlink((name + "_sem").c_str());
        continue;
      }
      close(memory);
      name_ = name;
      Setting = "FAKETIME_SHARED=" + name + "_sem " + name + "_shm";
    }
    if (Setting.empty()) throw std::runtime_error("no semaphore for the faked clock");
  }
  // Runs after the body of ~LaunchedProgram, as clock_ is a member, so the started process has
  // been reaped before the names go.
  ~FakedClock() {
    sem_unlink((name_ + "_sem").c_str());
    shm_unlink((name_ + "_shm").c_str());
  }
  FakedClock(const FakedClock&) = delete;
  FakedClock& operator=(const FakedClock&) = delete;
  std::string Setting;

 private:
  std::string name_;
};

// The pointers lead into the strings' own storage, so adding to or changing `texts` afterwards can
// leave them dangling. The null at the end is what exec and spawn stop at.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

namespace {

// Spawn attributes as a user's shell starts a program: no signal blocked or ignored (a test
// runner may have some), in a new session with no terminal or in the test's own.
void InitSpawn(posix_spawnattr_t& attributes, bool newSession) {
  posix_spawnattr_init(&attributes);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (newSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
}

// `ms` must stay below 1000, since nanosleep refuses a nanosecond part of a whole second or more.
void SleepMs(long ms) {
  timespec pause = {0, ms * 1000000};
  nanosleep(&pause, nullptr);
}
}  // namespace

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

LaunchedProgram::LaunchedProgram(const std::string& program, const std::vector<std::string>& args,
                                 const RunOptions& options) {
  // A program that ends without reading all its input must not end this process with it: the
  // write then fails with EPIPE instead. The programs get the default action back at the spawn.
  signal(SIGPIPE, SIG_IGN);
  // Descriptors that the test runner leaked to this process must not reach the programs, whose
  // open-file limits the fault cases count on.
  close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
  std::vector<std::string> argv = options.Prefix;
  // A test that dies (a runner's time-out kills it) must not leave its program running on, as
  // a long generator would, filling the disk: the program is killed with the test. Set after the
  // prefix's own steps, since a change of user clears it.
  argv.insert(argv.end(), {"setpriv", "--pdeathsig", "KILL"});
  if (!options.FakedClock.empty()) {
    // Given to the program alone, by an env that execs it, not to a prefix's commands. $LIB as
    // the faketime command gives it: the dynamic loader picks the library's folder.
    clock_ = std::make_unique<FakedClock>();
    argv.insert(argv.end(), {"env", "LD_PRELOAD=/usr/$LIB/faketime/libfaketime.so.1",
                             "FAKETIME=" + options.FakedClock, clock_->Setting});
  }
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  env.insert(env.end(), options.Env.begin(), options.Env.end());
  auto argvPointers = Pointers(argv);
  auto envPointers = Pointers(env);

  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (options.InputFile.empty() && pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (options.InputNonBlocking && fcntl(in[0], F_SETFL, O_NONBLOCK) != 0)
    throw std::runtime_error("a non-blocking input needs the input pipe");
  if (options.OutputFile.empty() && pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in[0] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, options.InputFile.c_str(), O_RDONLY, 0);
  }
  if (out[1] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, options.OutputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | options.OutputFlags, 0644);
  }
  if (!options.WorkDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.WorkDir.c_str());
  posix_spawnattr_t attributes;
  InitSpawn(attributes, options.NewSession);
  int spawned = posix_spawnp(&pid_, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                             envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (in[0] >= 0) close(in[0]);
  if (out[1] >= 0) close(out[1]);
  input_ = in[1];
  outputPipe_ = out[0];
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("spawn " + argv[0] + ": " + std::strerror(spawned));
  }
}

LaunchedProgram::~LaunchedProgram() {
  if (input_ >= 0) close(input_);
  if (outputPipe_ >= 0) close(outputPipe_);
  // The test for a positive id matters, because kill with -1 would signal every process this one
  // may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Call it only before Wait has returned a code or Finish has run, as both set pid_ to -1.
void LaunchedProgram::Signal(int signal) const {
  kill(pid_, signal);
}

// write may take only part of the bytes, so the rest is offered again. It blocks while the pipe is
// full, with no deadline.
bool LaunchedProgram::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(input_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

void LaunchedProgram::EndInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool LaunchedProgram::AwaitText(std::string_view text, double seconds) {
  double deadline = Now() + seconds;
  for (;;) {
    size_t at = output_.find(text, found_);
    if (at != std::string::npos) {
      // The next search starts after this match: in "> a> " a first call for "> " sets found_ to
      // 2, and a second matches at 3 and sets it to 5.
      found_ = at + text.size();
      return true;
    }
    if (!ReadMore(deadline)) return false;
  }
}

bool LaunchedProgram::ReadMore(double deadline) {
  if (outputPipe_ < 0) return false;
  for (;;) {
    int left = static_cast<int>((deadline - Now()) * 1000);
    if (left <= 0) return false;
    pollfd watch = {outputPipe_, POLLIN, 0};
    // A timeout and an interrupted poll both go round again, and the deadline test above decides
    // whether to stop.
    if (poll(&watch, 1, left) <= 0) continue;
    char bytes[65536];
    ssize_t got = read(outputPipe_, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      close(outputPipe_);
      outputPipe_ = -1;
      return false;
    }
    output_.append(bytes, static_cast<size_t>(got));
    return true;
  }
}

// The output is drained first, so that a program blocked on a full pipe can go on and end. The
// input is left open: one that reads to the end of its input needs EndInput before this.
int LaunchedProgram::Wait(double seconds) {
  double deadline = Now() + seconds;
  while (ReadMore(deadline)) {
  }
  for (;;) {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Tested after waitpid, so a program that has ended by the deadline still gives its code.
    if (Now() > deadline) return -1;
    SleepMs(5);
  }
}

ProgramRun LaunchedProgram::Finish(std::string_view input, double seconds) {
  ProgramRun run;
  size_t sent = 0;
  if (input.empty()) EndInput();
  double deadline = Now() + seconds;
  char buffer[65536];
  while (outputPipe_ >= 0) {
    pollfd fds[2] = {{outputPipe_, POLLIN, 0}, {input_, POLLOUT, 0}};
    int left = static_cast<int>((deadline - Now()) * 1000);
    if (left <= 0) {
      run.TimedOut = true;
      kill(pid_, SIGKILL);
      break;
    }
    if (poll(fds, input_ >= 0 ? 2 : 1, left) < 0 && errno != EINTR) break;
    // When the program has closed its input, poll reports POLLERR; the write then fails with EPIPE
    // and the input is closed, while reading goes on.
    if (input_ >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(input_, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      if (n < 0 || sent == input.size()) EndInput();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(outputPipe_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<size_t>(n));
      } else {
        close(outputPipe_);
        outputPipe_ = -1;
      }
    }
  }
  // Needed before the blocking waitpid: after a timeout or an early end of the output the input
  // may still be open, and a program reading it would never end.
  EndInput();
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Stdout = output_;
  return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      std::string_view input, const RunOptions& options) {
  // Finish writes the input only while there is an output pipe, so both file names are cleared
  // whatever the caller set.
  RunOptions piped = options;
  piped.InputFile.clear();
  piped.OutputFile.clear();
  LaunchedProgram launched(program, args, piped);
  return launched.Finish(input, options.TimeoutSeconds);
}

// Checks fixed positions in the last 33 bytes: digits at 14 to 16, the location at 21 to 29.
// "Runtime error 201 at 0001:00A3." with CR LF gives 201 and "0001:00A3". Lower-case hexadecimal
// or a byte after the LF leaves Present false.
ErrorLine ClosingErrorLine(const std::string& out) {
  constexpr size_t LineLength = 33;  // "Runtime error NNN at SSSS:OOOO." CR LF
  ErrorLine line;
  if (out.size() < LineLength) return line;
  std::string text = out.substr(out.size() - LineLength);
  if (text.compare(0, 14, "Runtime error ") != 0 || text.compare(17, 4, " at ") != 0 ||
      text[25] != ':' || text.compare(30, 3, ".\r\n") != 0) {
    return line;
  }
  for (size_t at : {14u, 15u, 16u}) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return line;
  }
  for (size_t at : {21u, 22u, 23u, 24u, 26u, 27u, 28u, 29u}) {
    char c = text[at];
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) return line;
  }
  line.Present = true;
  line.Code = std::stoi(text.substr(14, 3));
  line.Location = text.substr(21, 9);
  return line;
}

TempDir::TempDir() {
  // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char pattern[] = "/tmp/school-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code reports a failed removal without throwing, which in a
  // destructor would end the test process.
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
