#include "platform/signals.h"

#include <unistd.h>

#include "common/console.h"
#include "runtime/system.h"

volatile sig_atomic_t BreakPending = 0;
volatile sig_atomic_t TerminatePending = 0;

namespace {
constexpr int MaxUndoSteps = 16;
UndoStep UndoSteps[MaxUndoSteps];
int UndoCount = 0;

void OnBreak(int) {
  BreakPending = 1;
}
void OnTerminate(int signal) {
  TerminatePending = signal;
}

// No SA_RESTART: a blocking read returns, so the flag is acted on at once.
void Catch(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}
}  // namespace

void InstallSignalHandlers() {
  Catch(SIGINT, OnBreak);
  Catch(SIGTERM, OnTerminate);
  Catch(SIGHUP, OnTerminate);
  // A closed pipe is a refused write (error 101), not the end of the program.
  signal(SIGPIPE, SIG_IGN);
}

void PollSignals() {
  if (BreakPending) {
    BreakPending = 0;
    ConsoleWrite("^C\r\n");
    Halt(255);
  }
  if (TerminatePending) {
    int signal = TerminatePending;
    TerminatePending = 0;
    Halt(128 + signal);
  }
}

void RegisterUndo(UndoStep step) {
  if (UndoCount < MaxUndoSteps) UndoSteps[UndoCount++] = step;
}

void RunUndos() {
  while (UndoCount > 0) UndoSteps[--UndoCount]();
}
