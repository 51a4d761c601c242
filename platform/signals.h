// The break key and termination requests, recorded as flags by their handlers. The platform
// never acts on them: the run-time support takes them at its check points.
#pragma once

#include <csignal>

extern volatile sig_atomic_t BreakPending;
extern volatile sig_atomic_t TerminatePending;  // the signal number of SIGTERM or SIGHUP

// Catches SIGINT, SIGTERM and SIGHUP with no automatic restart, so that a blocking call returns
// and reports Interrupted, unless the parent left them ignored; ignores SIGPIPE and SIGXFSZ, so
// that a refused write is an error code.
void InstallSignalHandlers();

inline bool SignalPending() {
  return BreakPending != 0 || TerminatePending != 0;
}
// Whether a break or termination has been taken: the run is ending on a signal.
extern bool EndingOnSignal;
// Fetch and clear.
bool TakeBreak();
int TakeTermination();
