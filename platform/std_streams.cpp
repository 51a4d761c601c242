#include "platform/std_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/signals.h"
#include "platform/write_all.h"

namespace {
constexpr int StreamBufferSize = 65536;

struct StreamBuffer {
  char Bytes[StreamBufferSize];
  int Start = 0;
  int End = 0;
};

StreamBuffer Out;
StreamBuffer In;
bool InputEnded = false;

bool FillInput() {
  if (InputEnded) return false;
  StdoutFlush();
  for (;;) {
    ssize_t got = ::read(0, In.Bytes, StreamBufferSize);
    if (got > 0) {
      In.Start = 0;
      In.End = static_cast<int>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) {
      PollSignals();
      continue;
    }
    InputEnded = true;
    return false;
  }
}
}  // namespace

int StdoutFlush() {
  int error = WriteAllBytes(1, {Out.Bytes + Out.Start, static_cast<size_t>(Out.End - Out.Start)});
  Out.Start = Out.End = 0;
  return error;
}

int StdoutWrite(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(StreamBufferSize - Out.End)) {
    int error = StdoutFlush();
    if (error != 0) return error;
    if (bytes.size() >= StreamBufferSize) return WriteAllBytes(1, bytes);
  }
  std::memcpy(Out.Bytes + Out.End, bytes.data(), bytes.size());
  Out.End += static_cast<int>(bytes.size());
  return 0;
}

int StdinRead(char* buffer, int capacity) {
  if (In.Start == In.End && !FillInput()) return 0;
  int count = In.End - In.Start;
  if (count > capacity) count = capacity;
  std::memcpy(buffer, In.Bytes + In.Start, static_cast<size_t>(count));
  In.Start += count;
  return count;
}

int StdinReadByte() {
  if (In.Start == In.End && !FillInput()) return -1;
  return static_cast<unsigned char>(In.Bytes[In.Start++]);
}
