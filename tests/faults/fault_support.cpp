/*
 * Puts programs under real limits and watches them from outside while they run. Limits become a
 * command prefix in RunOptions, which RunProgram then applies. The waiting helpers poll /proc or
 * the file system with short sleeps until a condition holds or a deadline passes, so a result of
 * false means time ran out. The pseudo-terminal pair splits the work: one class owns the
 * descriptors and remembers the mode, the other collects what appears on the master end.
 */
#include "faults/fault_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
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

void SleepMs(int ms) {
  // The pause sits wholly in the nanosecond field, which must stay below one second, so ms has to
  // be under 1000.
  timespec pause = {0, ms * 1000000L};
  nanosleep(&pause, nullptr);
}

namespace {
// The fields of /proc's stat from the state on (the third), past the name in parentheses.
std::vector<std::string> StatFields(pid_t pid) {
  std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  std::vector<std::string> fields;
  // The name may itself hold spaces and parentheses, so the last ')' ends it: in "12 (a) b) S 1"
  // the fields start at S.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return fields;
  for (size_t at = close + 2; at < stat.size();) {
    size_t end = stat.find_first_of(" \n", at);
    if (end == std::string::npos) end = stat.size();
    fields.push_back(stat.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}
}  // namespace

// User and system time, fields 14 and 15.
double ProcessorSeconds(pid_t pid) {
  std::vector<std::string> fields = StatFields(pid);
  // Index 0 is field 3, so fields 14 and 15 are at 11 and 12 and 13 entries are needed.
  if (fields.size() < 13) return 0;
  double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

char ProcessState(pid_t pid) {
  std::vector<std::string> fields = StatFields(pid);
  return fields.empty() || fields[0].empty() ? '?' : fields[0][0];
}

WaitWatch WatchWaiting(pid_t pid, double seconds) {
  WaitWatch watch;
  double deadline = Now() + seconds;
  // Twenty looks in a row, about 200 ms, must find it asleep; any other state starts the count
  // again, so a brief sleep between two pieces of work does not pass.
  for (int asleep = 0; asleep < 20 && Now() < deadline; SleepMs(10)) {
    asleep = ProcessState(pid) == 'S' ? asleep + 1 : 0;
    watch.Asleep = asleep >= 20;
  }
  double start = Now();
  double used = ProcessorSeconds(pid);
  while (Now() - start < 0.5) SleepMs(20);
  watch.Processor = ProcessorSeconds(pid) - used;
  watch.Wall = Now() - start;
  return watch;
}

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  name_ = ptsname(master_);
  // The test keeps this end open too: the mode can be read after the program has gone, and the
  // master does not report a hang-up when the program closes its own.
  slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  winsize size = {25, 80, 0, 0};
  ioctl(slave_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &found_);
}

PseudoTerminal::~PseudoTerminal() {
  close(slave_);
  CloseMaster();
}

void PseudoTerminal::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

int PseudoTerminal::TakeAsControllingTerminal() const {
  // The child's copy of the master would keep the terminal from hanging up when the test closes
  // its own. setsid comes before TIOCSCTTY because only a session leader can take a controlling
  // terminal.
  if (master_ >= 0) close(master_);
  setsid();
  int terminal = open(name_.c_str(), O_RDWR);
  ioctl(terminal, TIOCSCTTY, 0);
  return terminal;
}

bool PseudoTerminal::ModeAsFound() const {
  termios now = {};
  tcgetattr(slave_, &now);
  return now.c_lflag == found_.c_lflag && now.c_iflag == found_.c_iflag &&
         now.c_cc[VMIN] == found_.c_cc[VMIN];
}

bool TerminalShown::WaitFor(const std::string& text, double seconds) {
  for (double deadline = Now() + seconds;; SleepMs(10)) {
    // Draining comes before the deadline check, so text already waiting is found even with 0
    // seconds.
    Drain();
    if (shown_.find(text) != std::string::npos) return true;
    if (Now() > deadline) return false;
  }
}

const std::string& TerminalShown::All() {
  Drain();
  return shown_;
}

void TerminalShown::Drain() {
  char buffer[4096];
  for (int master = terminal_.Master(); master >= 0;) {
    pollfd ready = {master, POLLIN, 0};
    // A zero timeout makes this a mere look, and read is reached only when bytes are waiting, so
    // it cannot block.
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) return;
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return;
    shown_.append(buffer, static_cast<size_t>(got));
  }
}

const StopSignal StopSignals[3] = {
    {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}, {"break key", SIGINT, 255}};

// A negative limit adds nothing, while 0 is a real limit. With FileSizeBytes 1000 and Unprivileged
// the prefix is "prlimit --fsize=1000 -- setpriv ... --": the limit is set first, then the user
// changes, and each "--" keeps the program's arguments from being read as options.
RunOptions FaultOptions(const TempDir& dir, const FaultLimits& limits) {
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
  // MNT_DETACH takes the mount out of the tree even while something still uses it.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

RunOptions ThroughFiles(const std::string& inputPath, const std::string& outputPath,
                        const std::string& workDir, int outputFlags) {
  RunOptions options;
  options.WorkDir = workDir;
  options.InputFile = inputPath;
  options.OutputFile = outputPath;
  options.OutputFlags = outputFlags;
  return options;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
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
    // The first field of /proc's syscall is the call number; for a running process it is the word
    // "running", which sscanf rejects, so the poll goes on.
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
    // The two digits run from 50 to 89 and the first follows the row's parity: row 1 gives
    // 25101010001, row 40 gives 15001010040. Up to row 9999 the number keeps its 11 characters.
    std::snprintf(id, sizeof id, "%c%02d0101%04d", row % 2 ? '2' : '1', 50 + row % 40, row);
    file += "Tanul\xA2 Sz\xA0m " + std::to_string(row) + "\r\n" + id + "\r\n";
  }
  return file;
}

void DieWithParent() {
  // A fork does not pass this setting on, so each forked process must call it itself; it does last
  // through an ordinary exec.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}
