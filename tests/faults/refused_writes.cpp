// Preloaded into a program under test: writes to one file are refused as a faulty device or a
// full disk would refuse them. Settings, from the environment:
//   REFUSED_WRITE_PATH   the file whose writes are refused (as /proc/self/fd shows its name)
//   REFUSED_WRITE_CALLS  which writes to it are refused: "2" the second only, "2-" every one
//                        from the second on
//   REFUSED_WRITE_AS     "enospc" (the default): -1 with ENOSPC; "nothing": 0 bytes taken
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
using WriteCall = ssize_t (*)(int, const void*, size_t);

long Calls = 0;

bool LeadsToRefusedFile(int fd, const char* path) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) return false;
  target[length] = 0;
  return std::strcmp(target, path) == 0;
}

bool Refused(long call) {
  const char* calls = std::getenv("REFUSED_WRITE_CALLS");
  if (calls == nullptr) return false;
  char* end = nullptr;
  long first = std::strtol(calls, &end, 10);
  return *end == '-' ? call >= first : call == first;
}
}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static WriteCall next = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
  const char* path = std::getenv("REFUSED_WRITE_PATH");
  if (path == nullptr || !LeadsToRefusedFile(fd, path) || !Refused(++Calls))
    return next(fd, bytes, count);
  const char* as = std::getenv("REFUSED_WRITE_AS");
  if (as != nullptr && std::strcmp(as, "nothing") == 0) return 0;
  errno = ENOSPC;
  return -1;
}
