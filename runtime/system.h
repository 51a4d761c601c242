// The program's life: start-up of the run-time support, run-time errors, the exit-routine slot,
// the break key and the end sequence that every way out of a program goes through.
#pragma once

#include <cstdint>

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

// Command-line parameters, the program's own name not counted (1-based, as typed).
int CommandLineParameterCount();
const char* CommandLineParameter(int index);

// Makes sure the standard streams are open, takes the command line, binds the standard channels to
// the process's standard streams, catches the break key and termination signals, starts the
// machine's stand-ins and installs the run-time's own divide-fault handler.
void RuntimeStart(int argc, char** argv);

// Ends the run with a run-time error; the location is the caller's place in the program.
[[noreturn]] void RunTimeError(int code);
// The same with the location given by the caller (for shared checking routines).
[[noreturn]] void RunTimeErrorAt(int code, const void* location);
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
