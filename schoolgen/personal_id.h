// Random personal identification numbers: sex, year, month, a day that exists in the month, and
// a serial number, eleven digits in all.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/checked_table.h"
#include "runtime/number_text.h"
#include "schoolgen/random.h"

constexpr int PersonalIdLength = 11;
constexpr int PersonalIdDraws = 5;

// February always has 28 days: no one is born on 29 February.
extern const CheckedTable<uint16_t, 1, 12> MonthLengths;

// The eleven digits as two words, bytes 0 to 7 and 7 to 10, each stored with one store: they
// are copied at once after, and a wide load over narrow stores would wait for them.
struct PersonalIdWords {
  uint64_t Head;
  uint32_t Tail;
};

namespace personal_id_detail {
constexpr uint16_t SerialCount = 9998;  // serials 0001 to 9998

// Two digits as they lie in memory, the first in the low byte.
inline uint64_t DigitPairWord(unsigned value) {
  uint16_t pair;
  std::memcpy(&pair, DigitPairs.Bytes + 2 * value, 2);
  return pair;
}
}  // namespace personal_id_detail

// SexChar is '1' for a man, '2' for a woman. The five draws are taken from the state the
// number starts from; the state after them is StateAfter<PersonalIdDraws>(state). Inline: every
// student takes one.
static_assert(std::endian::native == std::endian::little);
inline PersonalIdWords DrawPersonalId(char sexChar, uint32_t state) {
  using personal_id_detail::DigitPairWord;
  // The year's digits are drawn apart so that every year 00 to 99 can occur.
  uint64_t yearHigh = '0' + IntOfState(StateAfter<1>(state), 10);
  uint64_t yearLow = '0' + IntOfState(StateAfter<2>(state), 10);
  int month = IntOfState(StateAfter<3>(state), 12) + 1;
  unsigned day = IntOfState(StateAfter<4>(state), MonthLengths[month]) + 1u;
  unsigned serial = IntOfState(StateAfter<5>(state), personal_id_detail::SerialCount) + 1u;
  uint64_t serialHigh = DigitPairWord(serial / 100);
  uint64_t head = static_cast<uint8_t>(sexChar) | yearHigh << 8 | yearLow << 16 |
                  DigitPairWord(static_cast<unsigned>(month)) << 24 | DigitPairWord(day) << 40 |
                  serialHigh << 56;
  auto tail = static_cast<uint32_t>(serialHigh | DigitPairWord(serial % 100) << 16);
  return {head, tail};
}

// The eleven digits at `at`.
inline void PutPersonalId(char* at, PersonalIdWords id) {
  std::memcpy(at, &id.Head, 8);
  std::memcpy(at + 7, &id.Tail, 4);
}
