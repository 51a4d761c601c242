// The machine's timer and host for the delay guard's tests, linked in place of the real ones: the
// tick count moves only when the test moves it, and the host's time-slice call is the test's.
#pragma once

#include <cstdint>

// Sets the tick count and its low byte together.
void FakeMachineSetTicks(uint32_t ticks);
// What the host's time-slice call does (nullptr: yields and says it is supported); the hook
// says whether the host supports releasing the time slice.
using FakeTimeSlice = bool (*)();
void FakeMachineOnTimeSlice(FakeTimeSlice hook);

// Busy milliseconds waited so far: passes of the count-down loop watching the fixed byte, which
// is what a busy millisecond is. Counted by wrapping the loop at link time.
extern uint32_t BusyMilliseconds;
