// The end of the run: run-time errors, the exit-routine slot, the break key and termination
// check points, and the end sequence that the run goes through however it ends. It knows
// the text channels only through the slots below, which the run's start fills.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/signals.h"

using ExitRoutine = void (*)();

// How the run ends.
struct TRunEnd {
  // The single exit-routine slot. The end sequence takes the routine, empties the slot and
  // calls it, again until the slot stays empty.
  ExitRoutine ExitRoutineSlot = nullptr;
  int ExitCode = 0;
  // Set only by a run-time error; a normal end, the break key and signals record no location.
  bool ErrorLocationRecorded = false;
  uint32_t ErrorLocation = 0;
};
extern TRunEnd RunEnd;

// What the end sequence does with the text channels. Each clears the pending error it leaves,
// so that the steps after it still act.
struct TRunEndChannels {
  // The standard channels closed and every open file written out.
  void (*CloseAll)() = nullptr;
  // Text for the standard output, reaching the terminal's screen when it leads there.
  void (*WriteStandardOutput)(std::string_view text) = nullptr;
  // Text for the text console ("^C" after the break key).
  void (*WriteConsole)(std::string_view text) = nullptr;
};
extern TRunEndChannels RunEndChannels;

// Ends the run with a run-time error at the location given (the caller's place in the program).
[[noreturn]] void RunTimeErrorAt(int code, const void* location);
// The input ended where a line or a number must come: run-time error 100 at the location given.
// An ending signal that came before is acted on first, so that it ends the run as itself.
[[noreturn]] void ReadPastEndAt(const void* location);
// Ends the run with an exit code and no error location.
[[noreturn]] void EndRun(int code);

// A check point: after the break key "^C", a line end on the text console and exit code 255;
// after SIGTERM or SIGHUP the end sequence with 128 + the signal. Returns when nothing is
// pending; the test is inline.
[[gnu::noinline, gnu::cold]] void ActOnPendingSignal();
inline void ActOnSignals() {
  if (SignalPending()) [[unlikely]]
    ActOnPendingSignal();
}
