#include "support/run_program.h"

#include <fcntl.h>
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
#include <optional>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {
// The clock library's state shared by the processes of one run: a semaphore and an eight-byte
// count, made here under names of this test process's and removed after the run. Named by no
// process of the run, they are never taken for a process's own (which one that ends would
// remove under the others' feet), and no stale file of another run has their names.
class FakedClockState {
 public:
  FakedClockState() {
    static int runs = 0;
    for (int tries = 0; tries < 100 && Setting.empty(); ++tries) {
      std::string name = "/school_clock_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
      sem_t* semaphore = sem_open((name + "_sem").c_str(), O_CREAT | O_EXCL, 0600, 1);
      if (semaphore == SEM_FAILED) continue;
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
  ~FakedClockState() {
    sem_unlink((name_ + "_sem").c_str());
    shm_unlink((name_ + "_shm").c_str());
  }
  FakedClockState(const FakedClockState&) = delete;
  FakedClockState& operator=(const FakedClockState&) = delete;
  std::string Setting;

 private:
  std::string name_;
};

}  // namespace

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void InitNoTerminalSpawn(posix_spawnattr_t& attributes) {
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      std::string_view input, const RunOptions& options) {
  // A program that ends without reading all its input must not end this process with it: the
  // write then fails with EPIPE instead. The programs get the default action back at the spawn.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

  std::vector<std::string> argv = options.Prefix;
  std::optional<FakedClockState> clock;
  if (!options.FakedClock.empty()) {
    // Given to the program alone, by an env that execs it, not to a prefix's commands. $LIB as
    // the faketime command gives it: the dynamic loader picks the library's folder.
    clock.emplace();
    argv.insert(argv.end(), {"env", "LD_PRELOAD=/usr/$LIB/faketime/libfaketime.so.1",
                             "FAKETIME=" + options.FakedClock, clock->Setting});
  }
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  env.insert(env.end(), options.Env.begin(), options.Env.end());
  auto argvPointers = Pointers(argv);
  auto envPointers = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (!options.WorkDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.WorkDir.c_str());
  posix_spawnattr_t attributes;
  InitNoTerminalSpawn(attributes);

  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                             envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) throw std::runtime_error("spawn " + argv[0] + ": " + std::strerror(spawned));

  ProgramRun run;
  size_t sent = 0;
  int writeEnd = in[1];
  if (input.empty()) {
    close(writeEnd);
    writeEnd = -1;
  }
  double deadline = Now() + options.TimeoutSeconds;
  char buffer[65536];
  bool outputOpen = true;
  while (outputOpen) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {writeEnd, POLLOUT, 0}};
    int left = static_cast<int>((deadline - Now()) * 1000);
    if (left <= 0) {
      run.TimedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, writeEnd >= 0 ? 2 : 1, left) < 0 && errno != EINTR) break;
    if (writeEnd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(writeEnd, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      if (n < 0 || sent == input.size()) {
        close(writeEnd);
        writeEnd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        run.Stdout.append(buffer, static_cast<size_t>(n));
      } else {
        outputOpen = false;
      }
    }
  }
  if (writeEnd >= 0) close(writeEnd);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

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
  char pattern[] = "/tmp/school-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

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
