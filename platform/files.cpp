#include "platform/files.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/io_codes.h"

namespace {
struct ErrnoCode {
  int Errno;
  int Code;
};

constexpr ErrnoCode ErrnoCodes[] = {
    {ENOENT, IoCode::FileNotFound},       {ENOTDIR, IoCode::PathNotFound},
    {ENAMETOOLONG, IoCode::PathNotFound}, {ELOOP, IoCode::PathNotFound},
    {EMFILE, IoCode::TooManyOpenFiles},   {ENFILE, IoCode::TooManyOpenFiles},
    {EACCES, IoCode::AccessDenied},       {EPERM, IoCode::AccessDenied},
    {EISDIR, IoCode::AccessDenied},       {EROFS, IoCode::AccessDenied},
    {ETXTBSY, IoCode::AccessDenied},      {EBUSY, IoCode::AccessDenied},
    {EEXIST, IoCode::FileExists},
};

// The code of a refused open or cut. Whatever refuses one beyond the table (a socket, a device
// with no driver) is a refused access, never a refused write.
int RefusalCode(int error) {
  for (const ErrnoCode& entry : ErrnoCodes) {
    if (entry.Errno == error) return entry.Code;
  }
  return IoCode::AccessDenied;
}

// ENOENT means a missing file or a missing directory on the way; the two have their own codes.
int OpenFailureCode(const char* path, int error) {
  if (error != ENOENT) return RefusalCode(error);
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr || slash == path) return IoCode::FileNotFound;
  char directory[PATH_MAX];
  size_t length = static_cast<size_t>(slash - path);
  if (length >= sizeof directory) return IoCode::PathNotFound;
  std::memcpy(directory, path, length);
  directory[length] = 0;
  struct stat info;
  return stat(directory, &info) == 0 ? IoCode::FileNotFound : IoCode::PathNotFound;
}

int OpenFlags(FileAccess access) {
  switch (access) {
    case FileAccess::Read:
      return O_RDONLY;
    case FileAccess::ReadNoWait:
      return O_RDONLY | O_NONBLOCK;
    case FileAccess::CreateOrEmpty:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case FileAccess::CreateOrKeep:
      return O_WRONLY | O_CREAT;
    case FileAccess::CreateNew:
      return O_WRONLY | O_CREAT | O_EXCL;
    case FileAccess::AppendAtEnd:
      return O_WRONLY | O_APPEND;
  }
  return O_RDONLY;
}

// The device that a character device opens: /dev/tty (and /dev/console) carry a number of their
// own, and only the terminal they stand for tells its real one.
dev_t DeviceBehind(int fd, const struct stat& info) {
  unsigned int real = 0;
  if (ioctl(fd, TIOCGDEV, &real) != 0) return info.st_rdev;
  // The kernel's encoding: minor's low byte, major, then minor's upper bits.
  return makedev((real >> 8) & 0xFFF, (real & 0xFF) | ((real >> 12) & 0xFFF00));
}

bool SameIdentity(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
}  // namespace

int FileOpen(const char* path, FileAccess access, int& fd) {
  fd = ::open(path, OpenFlags(access) | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EINTR ? Interrupted : OpenFailureCode(path, errno);
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    fd = -1;
    return IoCode::AccessDenied;
  }
  // Opened without waiting; read as any file, waiting for what comes.
  if (access == FileAccess::ReadNoWait &&
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    fd = -1;
    return IoCode::AccessDenied;
  }
  return 0;
}

int FileCutToEmpty(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return IoCode::AccessDenied;
  return !S_ISREG(info.st_mode) || ftruncate(fd, 0) == 0 ? 0 : RefusalCode(errno);
}

int FileRead(int fd, char* buffer, int capacity) {
  ssize_t got = ::read(fd, buffer, static_cast<size_t>(capacity));
  if (got >= 0) return static_cast<int>(got);
  return errno == EINTR ? Interrupted : -IoCode::ReadPastEnd;
}

int FileClose(int fd) {
  // After EINTR the descriptor is gone on Linux and nothing is known to be lost.
  return ::close(fd) != 0 && errno != EINTR ? IoCode::DiskWrite : 0;
}

namespace {
FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<unsigned long long>(info.st_dev),
          static_cast<unsigned long long>(info.st_ino), true, S_ISREG(info.st_mode)};
}
}  // namespace

FileIdentity IdentityOfOpen(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

FileIdentity IdentityOfName(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

bool OpenFilesSame(int first, int second) {
  return SameFile(IdentityOfOpen(first), IdentityOfOpen(second));
}

bool OpenFilesSameOrOneDevice(int first, int second) {
  struct stat firstInfo, secondInfo;
  if (fstat(first, &firstInfo) != 0 || fstat(second, &secondInfo) != 0) return false;
  return SameIdentity(firstInfo, secondInfo) ||
         (S_ISCHR(firstInfo.st_mode) && S_ISCHR(secondInfo.st_mode) &&
          DeviceBehind(first, firstInfo) == DeviceBehind(second, secondInfo));
}
