#include "runtime/io_error.h"

#include "runtime/run_end.h"

int PendingIoCode = 0;

int Probe() {
  int code = PendingIoCode;
  PendingIoCode = 0;
  return code;
}

// A write that a signal cut short fails too; the signal's own end comes first.
void RequiredStepFailed() {
  ActOnSignals();
  RunTimeErrorAt(Probe(), __builtin_return_address(0));
}
