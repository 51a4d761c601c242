// The timer tick count: a background thread advances it at every 55 ms edge of the monotonic
// clock, so that readers pay one memory load and never a system call. Where no thread can be
// started, an interval timer's signal advances it instead: the count must move, or the
// calibrations would wait for ever.
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <cerrno>

#include "platform/machine.h"

std::atomic<uint32_t> TickCount{0};
std::atomic<uint8_t> TickLowByte{0};
// Any value will do; it only has to stay put.
std::atomic<uint8_t> FixedByte{0xF8};

namespace {
constexpr long NsPerMs = 1000000;
constexpr long NsPerSecond = 1000 * NsPerMs;
constexpr size_t TimerStackBytes = 128 * 1024;

bool TimerStarted = false;
bool ForkHandlerInstalled = false;
timespec NextEdge;

void StoreTicks(uint32_t ticks) {
  TickCount.store(ticks, std::memory_order_relaxed);
  TickLowByte.store(static_cast<uint8_t>(ticks), std::memory_order_relaxed);
}

void AddNs(timespec& time, long ns) {
  time.tv_nsec += ns;
  while (time.tv_nsec >= NsPerSecond) {
    time.tv_nsec -= NsPerSecond;
    ++time.tv_sec;
  }
}

uint32_t LocalMsSinceMidnight() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  uint32_t seconds = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return (seconds * 1000 + static_cast<uint32_t>(now.tv_nsec / NsPerMs)) % MsPerDay;
}

void Advance() {
  uint32_t ticks = TickCount.load(std::memory_order_relaxed) + 1;
  StoreTicks(ticks >= TicksPerDay ? 0 : ticks);
}

// A late wake-up finds its edge already past and returns at once, so missed ticks catch up.
// Sleeping on the monotonic clock keeps the count running when the wall clock is faked or set.
void* RunTimer(void*) {
  for (;;) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &NextEdge, nullptr) == EINTR) {
    }
    Advance();
    AddNs(NextEdge, static_cast<long>(TickMs) * NsPerMs);
  }
  return nullptr;
}

// A forked child has no timer thread; let its MachineStart start one.
void ForgetTimerInChild() {
  TimerStarted = false;
}

// The thread blocks every signal, so that the break key and termination requests reach the
// program's own thread and interrupt its reads.
bool SpawnTimerThread() {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, TimerStackBytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  bool started = pthread_create(&thread, &attributes, RunTimer, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}
void OnTimerSignal(int) {
  Advance();
}

// SA_RESTART: the signal must not cut the program's own reads and writes short.
bool StartIntervalTimer() {
  struct sigaction action = {};
  action.sa_handler = OnTimerSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGALRM, &action, nullptr) != 0) return false;
  itimerval period = {};
  period.it_interval.tv_usec = static_cast<long>(TickMs) * 1000;
  period.it_value = period.it_interval;
  return setitimer(ITIMER_REAL, &period, nullptr) == 0;
}
}  // namespace

void StartTimerTicks() {
  if (TimerStarted) return;
  if (!ForkHandlerInstalled)
    ForkHandlerInstalled = pthread_atfork(nullptr, nullptr, ForgetTimerInChild) == 0;
  uint32_t ms = LocalMsSinceMidnight();
  clock_gettime(CLOCK_MONOTONIC, &NextEdge);
  AddNs(NextEdge, static_cast<long>(TickMs - ms % TickMs) * NsPerMs);
  StoreTicks(ms / TickMs);
  TimerStarted = SpawnTimerThread() || StartIntervalTimer();
}
