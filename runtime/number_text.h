// The conversion of a token to a whole number shared by every number read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// An optional '+' or '-', then decimal digits that fit a signed 32-bit number, or '$' and
// hexadecimal digits that fit 32 bits, read as two's complement. False for anything else.
bool ParseWholeNumber(std::string_view token, int32_t& value);

// "00" to "99", so that two digits take one lookup and one store.
struct TDigitPairs {
  char Bytes[200];
};
constexpr TDigitPairs DigitPairs = [] {
  TDigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.Bytes[2 * i] = static_cast<char>('0' + i / 10);
    pairs.Bytes[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The two decimal digits of a value below 100, with a leading zero.
inline void PutTwoDigits(char* out, unsigned value) {
  std::memcpy(out, DigitPairs.Bytes + 2 * value, 2);
}

// The decimal digits of a value, with a '-' before a negative one, made at the end of `digits`
// and returned. Inline: the generator numbers every row.
constexpr int WholeNumberDigits = 20;
inline std::string_view WholeNumberText(int64_t value, char (&digits)[WholeNumberDigits]) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char* first = digits + WholeNumberDigits;
  for (; magnitude >= 100; magnitude /= 100) {
    first -= 2;
    PutTwoDigits(first, static_cast<unsigned>(magnitude % 100));
  }
  if (magnitude >= 10) {
    first -= 2;
    PutTwoDigits(first, static_cast<unsigned>(magnitude));
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--first = '-';
  return {first, static_cast<size_t>(digits + WholeNumberDigits - first)};
}
