// The line reader: ReadLineBytes over a file channel against a reference split of the same
// bytes into lines, for every capacity and across the channel's buffer boundary.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/seam.h"
#include "runtime/io_error.h"
#include "runtime/text_channel.h"

namespace {

// Lines end at CR, CR LF or LF; the byte 0x1A ends the input and the line it is in.
std::vector<std::string_view> ReferenceLines(std::string_view bytes) {
  size_t end = bytes.find('\x1A');
  bool endByte = end != std::string_view::npos;
  if (endByte) bytes = bytes.substr(0, end);
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\r' && bytes[at] != '\n') continue;
    lines.push_back(bytes.substr(start, at - start));
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    start = at + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string FileBytes;
std::vector<std::string_view> Lines;
size_t LinesDone;
int Capacity;
TextChannel Text;

// Reads lines until the input ends (error 100); each keeps its first Capacity bytes.
void ReadEveryLine() {
  Bind(Text, ScratchFile("lines.txt", FileBytes));
  OpenForReading(Text);
  FuzzExpect(Probe() == 0);
  char stored[256];
  for (;;) {
    // A guard byte past the capacity must stay untouched.
    stored[Capacity] = '\x5A';
    int length = ReadLineBytes(Text, stored, Capacity);
    FuzzExpect(Probe() == 0);
    FuzzExpect(stored[Capacity] == '\x5A');
    FuzzExpect(LinesDone < Lines.size());
    std::string_view expected = Lines[LinesDone++];
    if (expected.size() > static_cast<size_t>(Capacity)) expected = expected.substr(0, Capacity);
    FuzzExpect(std::string_view(stored, static_cast<size_t>(length)) == expected);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte is the capacity; the second may put a long first line in front, so that a
  // line end or its CR LF pair straddles the channel's buffer.
  Capacity = static_cast<unsigned char>(bytes[0]);
  unsigned char shift = static_cast<unsigned char>(bytes[1]);
  FileBytes.clear();
  if (shift & 0x80) FileBytes.assign(ChannelBufferSize - (shift & 0x7F), 'p');
  bytes.remove_prefix(2);
  FileBytes.append(bytes);
  Lines = ReferenceLines(FileBytes);
  LinesDone = 0;
  int code = RunAsProgram(ReadEveryLine);
  FuzzExpect(code == IoCode::ReadPastEnd);
  FuzzExpect(LinesDone == Lines.size());
  if (Text.Mode != ChannelMode::Closed) Close(Text);
  Probe();
  return 0;
}
