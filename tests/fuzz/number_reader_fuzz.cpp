// The number reader: ParseWholeNumber against a reference written another way, and ReadWholeNumber
// over a file channel against a reference tokenizer of the same bytes.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/seam.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/text_channel.h"

namespace {
constexpr int TokenLimit = 32;

// The reference: an optional sign, then decimal digits within the signed 32-bit range (one more
// for a minus), or '$' and at most 32 bits of hexadecimal read as two's complement.
bool ReferenceNumber(std::string_view token, int32_t& value) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  int base = 10;
  uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (!token.empty() && token.front() == '$') {
    token.remove_prefix(1);
    base = 16;
    limit = 0xFFFFFFFFu;
  }
  if (token.empty()) return false;
  for (char c : token) {
    bool digit = (c >= '0' && c <= '9') ||
                 (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
  }
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude, base);
  if (error != std::errc() || end != token.data() + token.size() || magnitude > limit) return false;
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = ~bits + 1u;
  value = static_cast<int32_t>(bits);
  return true;
}

struct Expected {
  bool Valid;
  int32_t Value;
};

// What a loop of ReadWholeNumber and SkipLine reads from `bytes` before the input ends.
std::vector<Expected> ReferenceReads(std::string_view bytes) {
  size_t end = bytes.find('\x1A');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<Expected> reads;
  size_t at = 0;
  auto blank = [&](size_t i) { return static_cast<unsigned char>(bytes[i]) <= ' '; };
  for (;;) {
    while (at < bytes.size() && blank(at)) ++at;
    if (at == bytes.size()) return reads;
    size_t start = at;
    while (at < bytes.size() && !blank(at) && at - start < TokenLimit) ++at;
    Expected read = {false, 0};
    read.Valid = ReferenceNumber(bytes.substr(start, at - start), read.Value);
    if (!read.Valid) read.Value = 0;
    reads.push_back(read);
    while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') ++at;
    if (at < bytes.size()) ++at;  // the line end; an LF after a CR is a blank anyway
  }
}

std::string FileBytes;
std::vector<Expected> Reads;
size_t ReadsDone;
TextChannel Numbers;

// Reads numbers, each followed by the rest of its line, until the input ends (error 100).
void ReadEveryNumber() {
  Bind(Numbers, ScratchFile("numbers.txt", FileBytes));
  OpenForReading(Numbers);
  FuzzExpect(Probe() == 0);
  for (;;) {
    int32_t value = ReadWholeNumber(Numbers);
    int code = Probe();
    FuzzExpect(ReadsDone < Reads.size());
    const Expected& expected = Reads[ReadsDone++];
    FuzzExpect(value == expected.Value);
    FuzzExpect(code == (expected.Valid ? 0 : IoCode::InvalidNumber));
    SkipLine(Numbers);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() <= 40) {
    int32_t value = 0, expected = 0;
    bool valid = ParseWholeNumber(bytes, value);
    FuzzExpect(valid == ReferenceNumber(bytes, expected));
    FuzzExpect(!valid || value == expected);
  }
  // The first byte may put blanks in front, so that a number straddles the channel's buffer.
  FileBytes.clear();
  if (!bytes.empty()) {
    unsigned char shift = static_cast<unsigned char>(bytes.front());
    if (shift & 0x80) FileBytes.assign(ChannelBufferSize - (shift & 0x7F), ' ');
    bytes.remove_prefix(1);
  }
  FileBytes.append(bytes);
  Reads = ReferenceReads(FileBytes);
  ReadsDone = 0;
  int code = RunAsProgram(ReadEveryNumber);
  FuzzExpect(code == IoCode::ReadPastEnd);
  FuzzExpect(ReadsDone == Reads.size());
  if (Numbers.Mode != ChannelMode::Closed) Close(Numbers);
  Probe();
  return 0;
}
