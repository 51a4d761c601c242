// The timer tick count: an interval timer's signal, delivered to the program's own thread,
// advances it at every 55 ms, so that readers pay one memory load and never a system call. The
// count moves whatever the scheduling: a thread of its own would never run beside a spinning
// calibration under a real-time policy on one processor.
#include "platform/machine.h"

#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "platform/clocks.h"
#include "platform/signals.h"

namespace {
constexpr long NsPerMs = 1000000;
constexpr long TickNs = static_cast<long>(TickMs) * NsPerMs;
// From the first wait for an edge to that edge.
constexpr long FirstEdgeNs = NsPerMs;

// The clock that runs, once started: a timer of the program's own, or the process's.
enum class Clock : uint8_t { None, OwnTimer, IntervalTimer };
struct TTickClock {
  Clock Running = Clock::None;
  timer_t Timer;  // the program's own, when it runs
  // The monotonic time at which an alarm inherited across exec, taken over with the process's
  // interval timer, would have gone off; 0: none.
  int64_t InheritedAlarmNs = 0;
};
TTickClock TickClock;

void StoreTicks(uint32_t ticks) {
  Machine.TickCount.store(ticks, std::memory_order_relaxed);
  Machine.TickLowByte.store(static_cast<uint8_t>(ticks), std::memory_order_relaxed);
}

uint32_t LocalMsSinceMidnight() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local = {};
  if (localtime_r(&now.tv_sec, &local) == nullptr) return 0;  // a clock past the calendar
  uint32_t seconds = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return (seconds * 1000 + static_cast<uint32_t>(now.tv_nsec / NsPerMs)) % MsPerDay;
}

// From the tick signal's handler: missed ticks catch up, and the count goes back to 0 at
// midnight. An inherited alarm ends the run at its time.
void Advance(uint32_t ticks) {
  if (TickClock.InheritedAlarmNs != 0 && MonotonicNs() >= TickClock.InheritedAlarmNs)
    EndAsForeignAlarm();
  uint64_t count = static_cast<uint64_t>(Machine.TickCount.load(std::memory_order_relaxed)) + ticks;
  StoreTicks(static_cast<uint32_t>(count % TicksPerDay));
}

// Relative times on the monotonic clock: the count keeps running when the wall clock is faked
// or set, and the period does not drift.
itimerspec Period(long firstNs) {
  itimerspec period = {};
  period.it_interval.tv_nsec = TickNs;
  period.it_value.tv_nsec = firstNs;
  return period;
}

itimerval IntervalPeriod(long firstNs) {
  itimerval period = {};
  period.it_interval.tv_usec = TickNs / 1000;
  period.it_value.tv_usec = firstNs / 1000;
  return period;
}

bool StartThreadTimer(long firstNs) {
  sigevent event = {};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = TickSignal;
  event.sigev_value.sival_int = TickSignalValue;
  event._sigev_un._tid = gettid();  // glibc's name for sigev_notify_thread_id
  if (timer_create(CLOCK_MONOTONIC, &event, &TickClock.Timer) != 0) return false;
  itimerspec period = Period(firstNs);
  if (timer_settime(TickClock.Timer, 0, &period, nullptr) != 0) return false;
  TickClock.Running = Clock::OwnTimer;
  return true;
}

// Where no timer of its own can be made: the process's one interval timer, whose signal goes to
// the one thread there is. It is the timer that alarm() sets, so an alarm inherited across exec
// is taken over: its time is kept, and the tick ends the run then. The signal is held back while
// the timer changes hands; one already waiting came before the timer was the clock's.
bool StartProcessTimer(long firstNs) {
  sigset_t tick, before, pending;
  sigemptyset(&tick);
  sigaddset(&tick, TickSignal);
  sigprocmask(SIG_BLOCK, &tick, &before);
  itimerval period = IntervalPeriod(firstNs);
  itimerval inherited = {};
  bool started = setitimer(ITIMER_REAL, &period, &inherited) == 0;
  if (started && (inherited.it_value.tv_sec != 0 || inherited.it_value.tv_usec != 0)) {
    TickClock.InheritedAlarmNs = MonotonicNs() +
                                 static_cast<int64_t>(inherited.it_value.tv_sec) * 1000000000 +
                                 static_cast<int64_t>(inherited.it_value.tv_usec) * 1000;
  }
  sigpending(&pending);
  if (started && !sigismember(&pending, TickSignal)) TickSignalFromIntervalTimer();
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (started) TickClock.Running = Clock::IntervalTimer;
  return started;
}
}  // namespace

void StartTimerTicks() {
  if (TickClock.Running != Clock::None) return;
  StoreTicks(LocalMsSinceMidnight() / TickMs);
  if (!CatchTickSignal(Advance)) return;
  if (!StartThreadTimer(TickNs)) StartProcessTimer(TickNs);
}

void PlaceTickEdges() {
  Machine.TickEdgesPlaced.store(true, std::memory_order_relaxed);
  if (TickClock.Running == Clock::OwnTimer) {
    itimerspec period = Period(FirstEdgeNs);
    timer_settime(TickClock.Timer, 0, &period, nullptr);
  } else if (TickClock.Running == Clock::IntervalTimer) {
    itimerval period = IntervalPeriod(FirstEdgeNs);
    setitimer(ITIMER_REAL, &period, nullptr);
  }
}
