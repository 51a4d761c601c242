#include "platform/signals.h"

volatile sig_atomic_t BreakPending = 0;
volatile sig_atomic_t TerminatePending = 0;
bool EndingOnSignal = false;

namespace {
void OnBreak(int) {
  BreakPending = 1;
}
void OnTerminate(int signal) {
  TerminatePending = signal;
}

// No SA_RESTART: a blocking read returns, so the flag is acted on at once. A signal that was
// ignored when the program started (SIGHUP under nohup) stays ignored.
void Catch(int signal, void (*handler)(int)) {
  struct sigaction current = {};
  if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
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
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

bool TakeBreak() {
  if (!BreakPending) return false;
  BreakPending = 0;
  EndingOnSignal = true;
  return true;
}

int TakeTermination() {
  int signal = TerminatePending;
  TerminatePending = 0;
  if (signal != 0) EndingOnSignal = true;
  return signal;
}
