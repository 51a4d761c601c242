// The break key and termination requests, taken as flags and acted on at the next console or
// channel operation, never inside a handler.
#pragma once

#include <csignal>

extern volatile sig_atomic_t BreakPending;
extern volatile sig_atomic_t TerminatePending;  // the signal number of SIGTERM or SIGHUP

void InstallSignalHandlers();
// "^C", a line end and exit code 255 after the break key; the end sequence after SIGTERM or
// SIGHUP. Returns when nothing is pending.
void PollSignals();

// The undo of each setup step, run in reverse order on every way out.
using UndoStep = void (*)();
void RegisterUndo(UndoStep step);
void RunUndos();
