#include "platform/machine.h"

#include <sched.h>

TMachine Machine;

void MachineStart() {
  StartTimerTicks();
  Machine.ProcessorClass = 2;
}

bool ReleaseTimeSlice() {
  sched_yield();
  return true;
}
