// Apart from clocks.cpp: the console's tests link a clock of their own in this file's place,
// which runs only while the console waits for a key.
#include "platform/clocks.h"

#include <time.h>

int64_t MonotonicMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
