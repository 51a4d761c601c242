#include "platform/write_all.h"

#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/clocks.h"
#include "platform/io_codes.h"
#include "platform/signals.h"

namespace {
// The end of the run after an ending signal waits at most this long for all its writes together.
constexpr int64_t RunEndWaitMs = 500;
int64_t RunEndDeadlineMs = -1;

// How long a wait may last: without limit, or what is left of the time of the end of the run.
int WaitLimitMs() {
  if (!RunEndingOnSignal()) return -1;
  int64_t now = MonotonicNs() / 1000000;
  if (RunEndDeadlineMs < 0) RunEndDeadlineMs = now + RunEndWaitMs;
  return now < RunEndDeadlineMs ? static_cast<int>(RunEndDeadlineMs - now) : 0;
}

// Whether the descriptor takes bytes within the wait allowed; a signal that comes during an
// unlimited wait ends it, and the bounded wait of the end of the run follows. The ending signals
// are let in only inside the wait, so that one coming just before it cannot be missed.
bool Writable(int fd) {
  sigset_t ending, outside;
  sigemptyset(&ending);
  AddEndingSignals(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &outside);
  pollfd watch = {fd, POLLOUT, 0};
  int ready;
  for (;;) {
    int limitMs = WaitLimitMs();
    timespec limit = {limitMs / 1000, (limitMs % 1000) * 1000000L};
    ready = ::ppoll(&watch, 1, limitMs < 0 ? nullptr : &limit, &outside);
    if (ready >= 0 || errno != EINTR) break;
  }
  pthread_sigmask(SIG_SETMASK, &outside, nullptr);
  return ready > 0;
}
}  // namespace

bool RunEndingOnSignal() {
  return EndingOnSignal || SignalPending();
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    size_t count = bytes.size();
    // While the run ends, a blocking pipe or terminal takes this much without waiting once it
    // is ready.
    if (RunEndingOnSignal()) {
      if (!Writable(fd)) return IoCode::DiskWrite;
      if (count > PIPE_BUF) count = PIPE_BUF;
    }
    ssize_t written = ::write(fd, bytes.data(), count);
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      continue;
    }
    if (written == 0) return IoCode::DiskWrite;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return IoCode::DiskWrite;
    if (!Writable(fd)) return IoCode::DiskWrite;
  }
  return 0;
}

void WriteWithoutWaiting(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Asked first, since a blocking descriptor would wait in the write: a ready pipe or terminal
    // takes this much at once.
    pollfd watch = {fd, POLLOUT, 0};
    int ready = ::poll(&watch, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (watch.revents & POLLOUT) == 0) return;
    size_t count = bytes.size() < PIPE_BUF ? bytes.size() : PIPE_BUF;
    ssize_t written = ::write(fd, bytes.data(), count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

bool OutputIsTerminal(int fd) {
  return isatty(fd) != 0;
}
