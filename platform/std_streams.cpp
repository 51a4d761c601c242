#include "platform/std_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/io_codes.h"
#include "platform/write_all.h"

namespace {
constexpr int StreamBufferSize = 65536;

// The standard input's bytes read ahead, and whether its end has been met.
struct StreamBuffer {
  char Bytes[StreamBufferSize];
  int Start = 0;
  int End = 0;
  bool Ended = false;
};

StreamBuffer In;

// 0 once the standard input can be read, Interrupted, or -1 when it cannot be watched.
int AwaitReadable() {
  pollfd watch = {0, POLLIN, 0};
  if (::poll(&watch, 1, -1) >= 0) return 0;
  return errno == EINTR ? Interrupted : -1;
}

// 1 with bytes in the buffer, 0 at the end of the input, or Interrupted.
int FillInput() {
  if (In.Ended) return 0;
  if (BeforeStandardInputRead != nullptr) BeforeStandardInputRead();
  for (;;) {
    ssize_t got = ::read(0, In.Bytes, StreamBufferSize);
    if (got > 0) {
      In.Start = 0;
      In.End = static_cast<int>(got);
      return 1;
    }
    if (got < 0 && errno == EINTR) return Interrupted;
    // A standard input left non-blocking by whoever started the program has not ended yet.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int waited = AwaitReadable();
      if (waited == 0) continue;
      if (waited == Interrupted) return Interrupted;
    }
    In.Ended = true;
    return 0;
  }
}

// At the start the lowest free number is taken, which is `fd`, the ones below being held by now;
// an open `fd` is replaced.
bool HoldWithNull(int fd) {
  int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (opened < 0) return false;
  if (opened == fd) return true;
  bool moved = dup2(opened, fd) == fd;
  ::close(opened);
  return moved;
}

// Where /dev/null cannot be opened (a chroot or container with no /dev): one end of a pipe whose
// other end is closed at once, no file of the user's. Reading it is the end of the input; a write
// to it is refused as to a closed pipe.
bool HoldWithDeadPipe(int fd) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  int kept = fd == 0 ? ends[0] : ends[1];
  int other = fd == 0 ? ends[1] : ends[0];
  bool moved = true;
  if (kept != fd) {
    moved = dup2(kept, fd) == fd;  // when the other end took `fd`, this closes it
    ::close(kept);
  }
  if (other != fd) ::close(other);
  return moved;
}
}  // namespace

void (*BeforeStandardInputRead)() = nullptr;

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (!HoldWithNull(fd)) HoldWithDeadPipe(fd);
  }
}

void SetStandardStreamAside(int fd) {
  // Closed as a last resort: a write refused is better than one over the file.
  if (!HoldWithNull(fd) && !HoldWithDeadPipe(fd)) ::close(fd);
}

int StdinRead(char* buffer, int capacity) {
  if (In.Start == In.End) {
    int filled = FillInput();
    if (filled <= 0) return filled;
  }
  int count = In.End - In.Start;
  if (count > capacity) count = capacity;
  std::memcpy(buffer, In.Bytes + In.Start, static_cast<size_t>(count));
  In.Start += count;
  return count;
}

int StdinReadByte() {
  if (In.Start == In.End) {
    int filled = FillInput();
    if (filled == 0) return -1;
    if (filled < 0) return filled;
  }
  return static_cast<unsigned char>(In.Bytes[In.Start++]);
}

bool TypedLinesShowThemselves() {
  termios mode = {};
  if (!isatty(0) || !OutputIsTerminal(1) || tcgetattr(0, &mode) != 0) return false;
  return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0;
}
