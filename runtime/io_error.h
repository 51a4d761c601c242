// The pending input/output error shared by every channel. While one is pending, reads and
// writes do nothing; binding, opening and closing still act.
#pragma once

#include "platform/io_codes.h"

// The codes of run-time errors that are not input or output.
namespace RunTimeCode {
constexpr int DivisionByZero = 200;
constexpr int RangeCheck = 201;
}  // namespace RunTimeCode

// The pending code; 0 when none. Read it through the routines below.
extern int PendingIoCode;

// Records a failure unless one is already pending.
inline void RecordIoError(int code) {
  if (PendingIoCode == 0) PendingIoCode = code;
}
// The pending code without clearing it.
inline int PendingIoError() {
  return PendingIoCode;
}
// A probe: fetches and clears the pending code.
int Probe();

// A required step: a pending code becomes a run-time error at the caller's place. The test is
// inline at each step; the failure is out of line and takes its own return address as the place,
// so every step keeps a location of its own. It is not marked noreturn, so that the compiler
// does not merge the failing calls of several steps into one.
[[gnu::noinline, gnu::cold]] void RequiredStepFailed();
[[gnu::always_inline]] inline void RequiredStep() {
  if (PendingIoCode != 0) [[unlikely]]
    RequiredStepFailed();
}
