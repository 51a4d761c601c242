// A plain copy of the generator's bytes, the yardstick for its speed: the file and the screen
// that the generator made once, read (from the page cache) and written through a 128 KiB buffer
// to the same destinations as the generator's, the file to a new file and the screen to the
// standard output, a whole read and write at a time as cp does. Timed as a whole process,
// like the generator, net of the start-up that a copy of one student's bytes shows.
// Usage: plain_copy FILE SCREEN OUT_FILE (the screen is the standard output).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bench/write_all_plainly.h"

namespace {
constexpr size_t BufferSize = 128 * 1024;
alignas(4096) char Buffer[BufferSize];

bool Copy(const char* path, int out) {
  int in = open(path, O_RDONLY);
  if (in < 0) return false;
  ssize_t got;
  while ((got = read(in, Buffer, BufferSize)) > 0) {
    if (!WriteAllPlainly(out, Buffer, static_cast<size_t>(got))) break;
  }
  return close(in) == 0 && got == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plain_copy FILE SCREEN OUT_FILE\n");
    return 2;
  }
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = out >= 0 && Copy(argv[1], out) && Copy(argv[2], 1);
  return ok && close(out) == 0 ? 0 : 1;
}
