// Runs one program the way the benchmarks time it and prints its wall time in nanoseconds: with
// no controlling terminal (a session of its own), the standard input and output from and to the
// named files, and, when a phase is given, started at that millisecond of the 55 ms tick that
// the programs' calibrations wait for, so that every run's start-up takes the same time.
// Usage: timed_run [-e CODE] PHASE_MS|- INPUT OUTPUT PROGRAM [ARGUMENT...]
// A run is timed when it ends with CODE (0 unless -e gives another: 100 for a run that ends at
// its first prompt, which times the start-up).
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr long TickMs = 55;
constexpr long NsPerMs = 1000000;
constexpr long NsPerSecond = 1000 * NsPerMs;
constexpr long MsPerDay = 24L * 60 * 60 * 1000;

long long MonotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Nanoseconds into the current tick, on the local clock the programs count their ticks by.
long NsIntoTick() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  long ms = (seconds * 1000 + now.tv_nsec / NsPerMs) % MsPerDay;
  return (ms % TickMs) * NsPerMs + now.tv_nsec % NsPerMs;
}

// Sleeps until `phaseMs` into a tick, at least a whole tick ahead so that the sleep is never cut
// short by a late start.
void WaitForPhase(long phaseMs) {
  long wait = phaseMs * NsPerMs - NsIntoTick();
  while (wait < TickMs * NsPerMs) wait += TickMs * NsPerMs;
  timespec pause = {wait / NsPerSecond, wait % NsPerSecond};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

void Redirect(const char* path, int flags, int fd) {
  int opened = open(path, flags, 0644);
  if (opened < 0 || dup2(opened, fd) < 0) {
    std::perror(path);
    _exit(127);
  }
  close(opened);
}
}  // namespace

int main(int argc, char** argv) {
  int expected = 0;
  if (argc > 2 && std::strcmp(argv[1], "-e") == 0) {
    expected = std::atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: timed_run [-e CODE] PHASE_MS|- INPUT OUTPUT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  if (std::strcmp(argv[1], "-") != 0) WaitForPhase(std::atol(argv[1]));
  long long start = MonotonicNs();
  pid_t child = fork();
  if (child == 0) {
    setsid();
    Redirect(argv[2], O_RDONLY, 0);
    Redirect(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 1);
    execv(argv[4], argv + 4);
    std::perror(argv[4]);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 1;
  long long elapsed = MonotonicNs() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expected) {
    std::fprintf(stderr, "%s ended with status %d\n", argv[4], status);
    return 1;
  }
  std::printf("%lld\n", elapsed);
  return 0;
}
