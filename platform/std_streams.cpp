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

StreamBuffer Out;
StreamBuffer In;
bool InputEnded = false;

// Decided at the first write: a terminal gets the text as glyphs, anything else its bytes.
enum class OutputKind : unsigned char { NotKnown, Bytes, Terminal };
OutputKind StdoutKind = OutputKind::NotKnown;
bool StdoutAfterCr = false;

int WriteStdoutNow(std::string_view bytes) {
  if (StdoutKind == OutputKind::NotKnown) {
    StdoutKind = isatty(1) ? OutputKind::Terminal : OutputKind::Bytes;
  }
  if (StdoutKind == OutputKind::Terminal) return WriteShownBytes(1, bytes, StdoutAfterCr);
  return WriteAllBytes(1, bytes);
}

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

int StdoutFlush() {
  int error = WriteStdoutNow({Out.Bytes + Out.Start, static_cast<size_t>(Out.End - Out.Start)});
  Out.Start = Out.End = 0;
  return error;
}

int StdoutWrite(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(StreamBufferSize - Out.End)) {
    int error = StdoutFlush();
    if (error != 0) return error;
    if (bytes.size() >= StreamBufferSize) return WriteStdoutNow(bytes);
  }
  std::memcpy(Out.Bytes + Out.End, bytes.data(), bytes.size());
  Out.End += static_cast<int>(bytes.size());
  return 0;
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
