/*
 * Turns a number token into 32 bits: the sign is taken off first, then ParseMagnitude checks the
 * digits against the limit for the base and sign. The result is written only on success.
 */
#include "runtime/number_text.h"

namespace {
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // In base 10 an 'a' has the value 10 and is refused here.
  return value < base ? value : -1;
}

// Digits of one base into a magnitude no larger than `limit`.
bool ParseMagnitude(std::string_view digits, int base, uint64_t limit, uint64_t& magnitude) {
  if (digits.empty()) return false;
  magnitude = 0;
  for (char c : digits) {
    int digit = DigitValue(c, base);
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checked after each digit, so the 64-bit product cannot overflow: the callers' limits keep
    // the magnitude before it within 32 bits.
    if (magnitude > limit) return false;
  }
  return true;
}
}  // namespace

bool ParseWholeNumber(std::string_view token, int32_t& value) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  uint32_t bits = 0;
  if (!token.empty() && token[0] == '$') {
    // Hexadecimal fills 32 bits and is read as two's complement: $FFFFFFFF is -1.
    if (!ParseMagnitude(token.substr(1), 16, 0xFFFFFFFFu, magnitude)) return false;
    bits = static_cast<uint32_t>(magnitude);
  } else {
    if (!ParseMagnitude(token, 10, negative ? 2147483648u : 2147483647u, magnitude)) return false;
    bits = static_cast<uint32_t>(magnitude);
  }
  // Unsigned negation is defined for every value: for -2147483648 the bits 0x80000000 negate to
  // themselves, and -$1 gives 0xFFFFFFFF, that is -1.
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}
