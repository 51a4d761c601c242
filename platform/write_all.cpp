#include "platform/write_all.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/codepage.h"
#include "platform/signals.h"

namespace {
bool RunEndingOnSignal() {
  return EndingOnSignal || SignalPending();
}

// Whether the descriptor takes bytes: at once while the run ends on a signal, else after as long
// a wait as it needs (a signal to be acted on ends the wait).
bool Writable(int fd) {
  pollfd watch = {fd, POLLOUT, 0};
  for (;;) {
    int ready = ::poll(&watch, 1, RunEndingOnSignal() ? 0 : -1);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}
}  // namespace

int WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

int WriteOutBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    size_t count = bytes.size();
    if (RunEndingOnSignal()) {
      if (!Writable(fd)) return EAGAIN;
      // What a ready pipe or terminal is sure to take without waiting.
      if (count > PIPE_BUF) count = PIPE_BUF;
    }
    ssize_t written = ::write(fd, bytes.data(), count);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      if (!Writable(fd)) return EAGAIN;
      continue;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

OutputDescriptor DescribeOutput(int fd) {
  return {isatty(fd) != 0, false};
}

int WriteToOutput(OutputDescriptor& output, int fd, std::string_view bytes) {
  return output.Terminal ? WriteShownBytes(fd, bytes, output.AfterCr) : WriteOutBytes(fd, bytes);
}

int WriteShownBytes(int fd, std::string_view bytes, bool& afterCr) {
  char chunk[1024];
  size_t length = 0;
  for (char byte : bytes) {
    std::string_view shown = ShownOnTerminal(static_cast<uint8_t>(byte), afterCr);
    if (shown.empty()) continue;  // the LF of a CR LF
    if (length + shown.size() > sizeof chunk) {
      if (int error = WriteOutBytes(fd, std::string_view(chunk, length)); error != 0) return error;
      length = 0;
    }
    std::memcpy(chunk + length, shown.data(), shown.size());
    length += shown.size();
  }
  return WriteOutBytes(fd, std::string_view(chunk, length));
}
