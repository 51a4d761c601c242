#include "schoolgen/personal_id.h"

#include <bit>
#include <cstring>

#include "runtime/number_text.h"
#include "schoolgen/random.h"

const CheckedTable<uint16_t, 1, 12> MonthLengths = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {
constexpr uint16_t SerialCount = 9998;  // serials 0001 to 9998

// Two digits as they lie in memory, the first in the low byte.
uint64_t DigitPairWord(unsigned value) {
  uint16_t pair;
  std::memcpy(&pair, DigitPairs.Bytes + 2 * value, 2);
  return pair;
}
}  // namespace

// The digits are put together in two words and stored with one store each (bytes 0 to 7 and 7
// to 10), the way they are copied at once after: a wide load over narrow stores would wait.
static_assert(std::endian::native == std::endian::little);
void RandomPersonalId(char sexChar, BoundedText<PersonalIdLength>& id) {
  uint32_t state = RandomState;
  // The year's digits are drawn apart so that every year 00 to 99 can occur.
  uint64_t yearHigh = '0' + IntOfState(StateAfter<1>(state), 10);
  uint64_t yearLow = '0' + IntOfState(StateAfter<2>(state), 10);
  int month = IntOfState(StateAfter<3>(state), 12) + 1;
  unsigned day = IntOfState(StateAfter<4>(state), MonthLengths[month]) + 1u;
  unsigned serial = IntOfState(StateAfter<5>(state), SerialCount) + 1u;
  RandomState = StateAfter<5>(state);
  uint64_t serialHigh = DigitPairWord(serial / 100);
  uint64_t head = static_cast<uint8_t>(sexChar) | yearHigh << 8 | yearLow << 16 |
                  DigitPairWord(static_cast<unsigned>(month)) << 24 | DigitPairWord(day) << 40 |
                  serialHigh << 56;
  auto tail = static_cast<uint32_t>(serialHigh | DigitPairWord(serial % 100) << 16);
  std::memcpy(id.Bytes, &head, 8);
  std::memcpy(id.Bytes + 7, &tail, 4);
  id.Length = PersonalIdLength;
}
