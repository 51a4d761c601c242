#include "runtime/io_error.h"

#include "runtime/system.h"

int PendingIoCode = 0;

int Probe() {
  int code = PendingIoCode;
  PendingIoCode = 0;
  return code;
}

void RequiredStepFailed() {
  RunTimeErrorAt(Probe(), __builtin_return_address(0));
}
