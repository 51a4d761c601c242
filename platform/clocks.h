// The run's clocks. Both are monotonic: they keep running when the wall clock is set or faked.
// The tick count (machine.h) and the calendar year (system_date.h) are the machine's and the
// date's own.
#pragma once

#include <cstdint>

// Nanoseconds, to the clock's full precision.
int64_t MonotonicNs();
// Milliseconds, coarse (to the system's own tick) and cheap enough to read on every write.
int64_t MonotonicMs();
