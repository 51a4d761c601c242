#include "platform/std_error.h"

#include <sys/stat.h>

#include "platform/write_all.h"

namespace {
// The same file, or the same device reached through another node (the terminal as /dev/tty).
bool SameFile(const struct stat& one, const struct stat& other) {
  if (one.st_dev == other.st_dev && one.st_ino == other.st_ino) return true;
  return S_ISCHR(one.st_mode) && S_ISCHR(other.st_mode) && one.st_rdev == other.st_rdev;
}
}  // namespace

bool StandardErrorApart() {
  struct stat error, output;
  if (fstat(2, &error) != 0) return false;
  if (fstat(1, &output) != 0) return true;
  return !SameFile(error, output);
}

void WriteStandardErrorNow(std::string_view bytes) {
  WriteWithoutWaiting(2, bytes);
}
