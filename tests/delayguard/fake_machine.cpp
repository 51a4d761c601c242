#include "delayguard/fake_machine.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/machine.h"
#include "platform/signals.h"

TMachine Machine;

namespace {
FakeTimeSlice TimeSlice = nullptr;

// The running clock: passes a tick, those left until the next edge, and the timer on the test
// thread's own processor time that ends a wait for an edge.
struct TFakeClock {
  uint32_t PassesPerTick = 0;
  std::atomic<uint32_t> PassesLeft{0};  // lock-free: the tick's signal sets it too
  bool TimerMade = false;
  timer_t EdgeTimer;
};
TFakeClock Clock;

void Tick(uint32_t) {
  FakeMachineSetTicks(ReadTickCount() + 1);
  Clock.PassesLeft.store(Clock.PassesPerTick, std::memory_order_relaxed);
}

// Processor time, not the wall clock: the edge comes after the thread has spun so long, however
// busy the machine, and never before the spin has begun.
void MakeEdgeTimer() {
  if (Clock.TimerMade) return;
  sigevent event = {};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = TickSignal;
  event.sigev_value.sival_int = TickSignalValue;
  event._sigev_un._tid = gettid();
  if (!CatchTickSignal(Tick) ||
      timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &Clock.EdgeTimer) != 0)
    abort();
  Clock.TimerMade = true;
}
}  // namespace

void FakeMachineSetTicks(uint32_t ticks) {
  Machine.TickCount.store(ticks, std::memory_order_relaxed);
  Machine.TickLowByte.store(static_cast<uint8_t>(ticks), std::memory_order_relaxed);
}

void FakeMachineRunClock(uint32_t passes) {
  Clock.PassesPerTick = passes;
  Clock.PassesLeft.store(passes, std::memory_order_relaxed);
  if (passes != 0) MakeEdgeTimer();
}

void FakeMachineOnTimeSlice(FakeTimeSlice hook) {
  TimeSlice = hook;
}

void StartTimerTicks() {}

// Leaves the edges unplaced, so that every wait for an edge comes here and is given one; a
// single shot, as the wait spins until the tick moves and nothing else moves it meanwhile.
void PlaceTickEdges() {
  if (Clock.PassesPerTick == 0) return;
  itimerspec shot = {};
  shot.it_value.tv_nsec = 1000000;
  timer_settime(Clock.EdgeTimer, 0, &shot, nullptr);
}

void MachineStart() {
  Machine.ProcessorClass = 2;
}

bool ReleaseTimeSlice() {
  bool yielded = TimeSlice == nullptr || TimeSlice();
  if (yielded && Clock.PassesPerTick != 0) Tick(1);
  return yielded;
}

uint32_t BusyMilliseconds = 0;

// The loop as the platform's runs it (platform/count_down.cpp, which this takes the place of),
// its busy milliseconds counted; on a running clock the pass that ends a tick reads the new one.
uint32_t CountDownLoop(uint32_t count, const std::atomic<uint8_t>& watched, uint8_t expected) {
  if (&watched == &Machine.FixedByte) ++BusyMilliseconds;
  for (;;) {
    if (count-- == 0) return count;
    if (Clock.PassesPerTick != 0 && Clock.PassesLeft.fetch_sub(1, std::memory_order_relaxed) == 1)
      Tick(1);
    if (watched.load(std::memory_order_relaxed) != expected) return count;
  }
}
