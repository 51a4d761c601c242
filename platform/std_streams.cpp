#include "platform/std_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/io_codes.h"
#include "platform/write_all.h"

namespace {
constexpr int StreamBufferSize = 65536;

struct StreamBuffer {
  char Bytes[StreamBufferSize];
  int Start = 0;
  int End = 0;
};

StreamBuffer In;
bool InputEnded = false;

// 1 with bytes in the buffer, 0 at the end of the input, or Interrupted.
int FillInput() {
  if (InputEnded) return 0;
  StdoutFlush();
  ssize_t got = ::read(0, In.Bytes, StreamBufferSize);
  if (got > 0) {
    In.Start = 0;
    In.End = static_cast<int>(got);
    return 1;
  }
  if (got < 0 && errno == EINTR) return Interrupted;
  InputEnded = true;
  return 0;
}
}  // namespace

TStdoutBuffer StdoutBuffer;

int StdoutFlush() {
  int error = WriteAllBytes(1, {StdoutBuffer.Bytes, static_cast<size_t>(StdoutBuffer.End)});
  StdoutBuffer.End = 0;
  return error;
}

int StdoutWriteHandingOn(std::string_view bytes) {
  int error = StdoutFlush();
  if (error != 0) return error;
  if (bytes.size() >= StdoutBufferSize) return WriteAllBytes(1, bytes);
  return StdoutWrite(bytes);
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
