/*
 * Gives a run a /dev of its own on a tmpfs, in two ways that share the tables of nodes and links
 * and the mount options. For a launched program, a shell script put before the command builds the
 * /dev, runs the program and compares the nodes with the table. For code of this process, a forked
 * child does the same with system calls. Either way the order is mount, fill, run, check, and the
 * outcome comes back as an exit code.
 */
#include "support/private_devices.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/run_program.h"

namespace {
struct DeviceNode {
  const char* Name;
  unsigned Major, Minor;
};
// The nodes a program or its run-time support may open; tty stays, so that a run with no
// terminal fails to open it as it does outside.
constexpr DeviceNode Nodes[] = {{"null", 1, 3},   {"zero", 1, 5},    {"full", 1, 7},
                                {"random", 1, 8}, {"urandom", 1, 9}, {"tty", 5, 0}};
struct DeviceLink {
  const char* Name;
  const char* Target;
};
constexpr DeviceLink Links[] = {{"fd", "/proc/self/fd"},
                                {"stdin", "/proc/self/fd/0"},
                                {"stdout", "/proc/self/fd/1"},
                                {"stderr", "/proc/self/fd/2"}};
constexpr const char* TmpfsOptions = "size=1m,mode=0755";

// Hexadecimal with no prefix, as stat prints %t and %T, so that the script can compare them as
// text: tty, with 5 and 0, gives "5:0".
std::string Hex(unsigned number) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", number);
  return text;
}

std::string SetUpScript() {
  std::string fail = " || exit " + std::to_string(PrivateDevicesFailed) + "\n";
  std::string script =
      std::string("mount -t tmpfs -o ") + TmpfsOptions + " private-dev /dev" + fail;
  for (const DeviceNode& node : Nodes) {
    script += "mknod -m 0666 /dev/" + std::string(node.Name) + " c " + std::to_string(node.Major) +
              " " + std::to_string(node.Minor) + fail;
  }
  // shm_open (faketime) needs /dev/shm.
  script += "mkdir -m 1777 /dev/shm" + fail;
  for (const DeviceLink& link : Links) {
    script += "ln -s " + std::string(link.Target) + " /dev/" + link.Name + fail;
  }
  // Not exec: the nodes are checked once the program has ended. No redirection here, which
  // would make a removed /dev/null a plain file.
  script += "\"$@\"\ncode=$?\n";
  for (const DeviceNode& node : Nodes) {
    std::string path = "/dev/" + std::string(node.Name);
    // test -c follows a symbolic link but stat does not: a link to another null device passes the
    // first, then prints 0:0 instead of 1:3, and the run ends with 124.
    script += "test -c " + path + " && [ \"$(stat -c %t:%T " + path + ")\" = " + Hex(node.Major) +
              ":" + Hex(node.Minor) + " ] || exit " + std::to_string(PrivateDevicesChanged) + "\n";
  }
  return script + "exit $code\n";
}

bool NodesKept() {
  for (const DeviceNode& node : Nodes) {
    struct stat info;
    std::string path = std::string("/dev/") + node.Name;
    if (lstat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode) ||
        info.st_rdev != makedev(node.Major, node.Minor)) {
      return false;
    }
  }
  return true;
}

bool EnterPrivateDevices() {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Without this the tmpfs would be mounted over the machine's /dev too.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // MS_NODEV must stay out of the flags, or the nodes made below could not be opened.
  if (mount("private-dev", "/dev", "tmpfs", MS_NOSUID, TmpfsOptions) != 0) return false;
  // mknod and mkdir take the umask off the mode: under 022 the nodes would get 0644 and /dev/shm
  // 01755. The script gets its exact modes from -m.
  umask(0);
  for (const DeviceNode& node : Nodes) {
    std::string path = std::string("/dev/") + node.Name;
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(node.Major, node.Minor)) != 0) return false;
  }
  if (mkdir("/dev/shm", 01777) != 0) return false;
  for (const DeviceLink& link : Links) {
    if (symlink(link.Target, (std::string("/dev/") + link.Name).c_str()) != 0) return false;
  }
  umask(022);
  return true;
}
}  // namespace

std::vector<std::string> PrivateDevicesPrefix() {
  if (geteuid() != 0) return {};
  // The last word becomes the script's $0, so that "$@" begins with the program the caller
  // appends.
  return {"unshare", "--mount", "--propagation", "private",        "--",
          "sh",      "-c",      SetUpScript(),   "private-devices"};
}

bool PrivateDevicesUsable() {
  static const bool usable = [] {
    if (geteuid() != 0) return true;
    RunOptions options;
    options.Prefix = PrivateDevicesPrefix();
    options.TimeoutSeconds = 10;
    return RunProgram("true", {}, "", options).ExitCode == 0 &&
           RunWithPrivateDevices([] { return 0; }) == 0;
  }();
  return usable;
}

int RunWithPrivateDevices(const std::function<int()>& body) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0 && !EnterPrivateDevices()) _exit(PrivateDevicesFailed);
    int code = body();
    // Checked here because only the child's namespace has this /dev. _exit leaves stdio buffers
    // copied from the parent unwritten, so its pending output does not appear twice.
    _exit(geteuid() == 0 && !NodesKept() ? PrivateDevicesChanged : code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
