// Every byte to the descriptor with plain write calls, as the benchmarks' floors write: no
// waiting, no signals; false at the first refusal.
#pragma once

#include <unistd.h>

#include <cstddef>

inline bool WriteAllPlainly(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}
