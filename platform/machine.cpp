#include "platform/machine.h"

#include <sched.h>

uint8_t ProcessorClass = 0;

namespace {
TimeSliceHook TimeSliceForTesting = nullptr;
}

void MachineStart() {
  StartTimerTicks();
  SetDivideTrap(RuntimeDivideFault);
  ProcessorClass = 2;
}

bool ReleaseTimeSlice() {
  if (TimeSliceForTesting != nullptr) return TimeSliceForTesting();
  sched_yield();
  return true;
}

void SetTimeSliceForTesting(TimeSliceHook hook) {
  TimeSliceForTesting = hook;
}
