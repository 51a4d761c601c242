/*
 * Starts the tick clock, sets the processor class and yields time slices.
 */
#include "platform/machine.h"

#include <sched.h>

uint8_t ProcessorClass = 0;

void MachineStart() {
  StartTimerTicks();
  ProcessorClass = 2;
}

bool ReleaseTimeSlice() {
  sched_yield();
  return true;
}
