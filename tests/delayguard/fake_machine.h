// The machine's timer, host and count-down loop for the delay guard's tests, linked in place of
// the real ones: the tick count moves only when the test moves it or as the loop counts on a
// running clock, the host's time-slice call is the test's, and the loop counts its busy
// milliseconds.
#pragma once

#include <cstdint>

// Sets the tick count and its low byte together.
void FakeMachineSetTicks(uint32_t ticks);
// Runs the clock at `passes` passes of the count-down loop a tick (each pass reads the byte it
// watches once), so that a case's result depends on no thread and no processor's speed; 0: the
// clock stands still. On a running clock a wait for a tick edge, which spins outside the loop,
// gets its edge from the tick's signal once the test's thread has spun a millisecond of its own
// processor time, and a yield to the host lasts one tick.
void FakeMachineRunClock(uint32_t passes);
// What the host's time-slice call does (nullptr: yields and says it is supported); the hook
// says whether the host supports releasing the time slice.
using FakeTimeSlice = bool (*)();
void FakeMachineOnTimeSlice(FakeTimeSlice hook);

// Busy milliseconds waited so far: passes of the count-down loop watching the fixed byte, which
// is what a busy millisecond is. The fake's loop counts them.
extern uint32_t BusyMilliseconds;
