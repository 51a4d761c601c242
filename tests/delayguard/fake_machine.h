// The machine's timer, host and count-down loop for the delay guard's tests, linked in place of
// the real ones: the tick count moves only when the test moves it, the host's time-slice call is
// the test's, and the loop counts its busy milliseconds.
#pragma once

#include <cstdint>

// Sets the tick count and its low byte together.
void FakeMachineSetTicks(uint32_t ticks);
// What the host's time-slice call does (nullptr: yields and says it is supported); the hook
// says whether the host supports releasing the time slice.
using FakeTimeSlice = bool (*)();
void FakeMachineOnTimeSlice(FakeTimeSlice hook);

// Busy milliseconds waited so far: passes of the count-down loop watching the fixed byte, which
// is what a busy millisecond is. The fake's loop counts them.
extern uint32_t BusyMilliseconds;
