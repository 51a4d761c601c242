// The private /dev that device runs use: its nodes act as the machine's, and removing one
// inside leaves the machine's own where it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "faults/fault_support.h"
#include "support/private_devices.h"

namespace {
struct NodeIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  dev_t Rdev = 0;
  bool CharDevice = false;
};

NodeIdentity IdentityOf(const std::string& path) {
  NodeIdentity identity;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    identity = {info.st_dev, info.st_ino, info.st_rdev, S_ISCHR(info.st_mode)};
  }
  return identity;
}

// Device runs are skipped where mount namespaces are not allowed; where they are, the private
// /dev must work, or every device run would be skipped unnoticed.
void RequirePrivateDevices() {
  if (!RunningAsRoot()) GTEST_SKIP() << "the private /dev is made as root only";
  TempDir dir;
  if (RunProgram("unshare", {"--mount", "true"}, "", FaultOptions(dir)).ExitCode != 0) {
    GTEST_SKIP() << "mount namespaces are not allowed here";
  }
  ASSERT_TRUE(PrivateDevicesUsable()) << "the private /dev cannot be set up";
}

dev_t MachineDevFileSystem() {
  struct stat info;
  return stat("/dev", &info) == 0 ? info.st_dev : 0;
}

// Inside: /dev is another file system, the node is a device, null takes bytes and full refuses
// them, and the node can be removed. Distinct codes tell which step failed; after a removal the
// run must end with PrivateDevicesChanged.
int RemoveInside(const std::string& name, dev_t machineDev) {
  std::string path = "/dev/" + name;
  struct stat info;
  if (stat("/dev", &info) != 0 || info.st_dev == machineDev) return 10;
  if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return 11;
  int null = open("/dev/null", O_WRONLY);
  int full = open("/dev/full", O_WRONLY);
  bool nullTakes = write(null, "x", 1) == 1;
  bool fullRefuses = write(full, "x", 1) < 0 && errno == ENOSPC;
  close(null);
  close(full);
  if (!nullTakes || !fullRefuses) return 12;
  if (unlink(path.c_str()) != 0) return 13;
  return access(path.c_str(), F_OK) != 0 ? 0 : 14;
}
}  // namespace

TEST(PrivateDevices, RemovingADeviceInsideLeavesTheMachinesOwn) {
  RequirePrivateDevices();
  if (IsSkipped() || HasFatalFailure()) return;
  const dev_t machineDev = MachineDevFileSystem();
  const std::string checkScript =
      "test \"$(stat -c %d /dev)\" != \"$1\" && test -c \"/dev/$2\" && printf x >/dev/null &&"
      " ! printf x 2>/dev/null >/dev/full && rm \"/dev/$2\" && ! test -e \"/dev/$2\"";
  for (const std::string name : {"null", "full"}) {
    const NodeIdentity before = IdentityOf("/dev/" + name);
    ASSERT_TRUE(before.CharDevice) << name;

    TempDir dir;
    RunOptions options = FaultOptions(dir);
    options.Prefix = PrivateDevicesPrefix();
    ProgramRun run = RunProgram(
        "sh", {"-c", checkScript, "check", std::to_string(machineDev), name}, "", options);
    EXPECT_EQ(run.ExitCode, PrivateDevicesChanged) << "a program removing /dev/" << name;
    EXPECT_EQ(RunWithPrivateDevices([&] { return RemoveInside(name, machineDev); }),
              PrivateDevicesChanged)
        << "a routine removing /dev/" << name;

    const NodeIdentity after = IdentityOf("/dev/" + name);
    EXPECT_TRUE(after.CharDevice) << name;
    EXPECT_EQ(after.Device, before.Device) << name;
    EXPECT_EQ(after.Inode, before.Inode) << name;
    EXPECT_EQ(after.Rdev, before.Rdev) << name;
  }
}

// The protected runs assert their programs' exit codes, which must come through as they are.
TEST(PrivateDevices, ProgramsOwnExitCodeComesThrough) {
  RequirePrivateDevices();
  if (IsSkipped() || HasFatalFailure()) return;
  struct Case {
    const char* Script;
    int Code;
  } cases[] = {{"exit 0", 0}, {"exit 101", 101}, {"kill -TERM $$", 143}};
  for (const Case& c : cases) {
    TempDir dir;
    RunOptions options = FaultOptions(dir);
    options.Prefix = PrivateDevicesPrefix();
    EXPECT_EQ(RunProgram("sh", {"-c", c.Script}, "", options).ExitCode, c.Code) << c.Script;
    EXPECT_EQ(RunWithPrivateDevices([&] { return c.Code; }), c.Code) << c.Script;
  }
}
