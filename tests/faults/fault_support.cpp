#include "faults/fault_support.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace {
void SleepMs(int ms) {
  timespec pause = {0, ms * 1000000L};
  nanosleep(&pause, nullptr);
}

// Descriptors that the test runner leaked to this process must not reach the programs, whose
// open-file limits the cases count on.
void KeepDescriptorsFromPrograms() {
  close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
}

}  // namespace

const StopSignal StopSignals[3] = {
    {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}, {"break key", SIGINT, 255}};

RunOptions FaultOptions(const TempDir& dir, const FaultLimits& limits) {
  KeepDescriptorsFromPrograms();
  RunOptions options;
  options.WorkDir = dir.Path();
  options.TimeoutSeconds = 60;
  if (limits.FileSizeBytes >= 0 || limits.OpenFiles >= 0) {
    options.Prefix.push_back("prlimit");
    if (limits.FileSizeBytes >= 0)
      options.Prefix.push_back("--fsize=" + std::to_string(limits.FileSizeBytes));
    if (limits.OpenFiles >= 0)
      options.Prefix.push_back("--nofile=" + std::to_string(limits.OpenFiles));
    options.Prefix.push_back("--");
  }
  if (limits.Unprivileged) {
    options.Prefix.insert(options.Prefix.end(),
                          {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  }
  return options;
}

std::string ProgramCopyIn(const TempDir& dir, const std::string& program) {
  std::string copy = dir.File(std::filesystem::path(program).filename().string());
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  chmod(dir.Path().c_str(), 0777);
  return copy;
}

bool RunningAsRoot() {
  return geteuid() == 0;
}

SmallFileSystem::SmallFileSystem(const std::string& path, long bytes, bool readOnly) : path_(path) {
  std::filesystem::create_directories(path);
  std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  unsigned long flags = readOnly ? MS_RDONLY : 0;
  mounted_ = mount("tmpfs", path.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& inputPath, const std::string& outputPath,
                               const std::string& workDir, int outputFlags) {
  KeepDescriptorsFromPrograms();
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers = Pointers(argv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | outputFlags, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  posix_spawnattr_t attributes;
  InitNoTerminalSpawn(attributes);
  int spawned =
      posix_spawn(&pid_, program.c_str(), &actions, &attributes, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("spawn " + program);
}

RunningProgram::~RunningProgram() {
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void RunningProgram::Signal(int signal) const {
  kill(pid_, signal);
}

int RunningProgram::Wait(double seconds) {
  double deadline = Now() + seconds;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (Now() > deadline) return -1;
    SleepMs(5);
  }
}

bool WaitForFileSize(const std::string& path, long bytes, double seconds) {
  double deadline = Now() + seconds;
  for (;;) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size >= bytes) return true;
    if (Now() > deadline) return false;
    SleepMs(5);
  }
}

bool WaitForBytesRead(pid_t pid, long bytes, double seconds) {
  const std::string path = "/proc/" + std::to_string(pid) + "/io";
  double deadline = Now() + seconds;
  for (;;) {
    long read = -1;
    if (std::sscanf(ReadFileBytes(path).c_str(), "rchar: %ld", &read) == 1 && read > bytes)
      return true;
    if (Now() > deadline) return false;
    SleepMs(5);
  }
}

bool WaitForPipeOpen(pid_t pid, double seconds) {
  const std::string proc = "/proc/" + std::to_string(pid);
  double deadline = Now() + seconds;
  for (;;) {
    long call = -1;
    std::string where = ReadFileBytes(proc + "/wchan");
    // wchan reads "0" where the kernel hides its symbols: the call alone then decides.
    if (std::sscanf(ReadFileBytes(proc + "/syscall").c_str(), "%ld", &call) == 1 &&
        call == SYS_openat && (where == "wait_for_partner" || where == "0"))
      return true;
    if (Now() > deadline) return false;
    SleepMs(5);
  }
}

std::string DatabaseOf(int count) {
  std::string file = std::to_string(count) + "\r\n";
  for (int row = 1; row <= count; ++row) {
    char id[32];
    std::snprintf(id, sizeof id, "%c%02d0101%04d", row % 2 ? '2' : '1', 50 + row % 40, row);
    file += "Tanul\xA2 Sz\xA0m " + std::to_string(row) + "\r\n" + id + "\r\n";
  }
  return file;
}
