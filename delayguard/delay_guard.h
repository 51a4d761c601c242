// Keeps the console's start-up calibration from stopping a program on fast processors and
// offers a calibrated wait.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/machine.h"

// Run once, after the run-time support and before the console: takes over the divide trap and
// calibrates the wait.
void DelayGuardStart();
// Waits about ms milliseconds, calibrating first if not yet calibrated; long waits hand the
// time slice to the host.
void GuardedDelay(uint16_t ms);
// Entered only through the divide trap. Fixes the first fault of the console's calibration
// division and gives the trap back; every other fault goes on to the previous handler.
void DivideFaultHandler(TDivideFault& fault);

// The module's state, zero when the program starts.
extern uint32_t LoopsPerMs;              // passes of CountDown per ms; 0: not calibrated
extern DivideHandler PrevDivideHandler;  // null once the trap is handed back
