#include "schoolgen/personal_id.h"

#include "runtime/number_text.h"
#include "schoolgen/random.h"

const CheckedTable<uint16_t, 1, 12> MonthLengths = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {
constexpr uint16_t SerialCount = 9998;  // serials 0001 to 9998
}  // namespace

void RandomPersonalId(char sexChar, BoundedText<PersonalIdLength>& id) {
  uint32_t state = RandomState;
  char* out = id.Bytes;
  out[0] = sexChar;
  // The year's digits are drawn apart so that every year 00 to 99 can occur.
  out[1] = static_cast<char>('0' + RandomInt(state, 10));
  out[2] = static_cast<char>('0' + RandomInt(state, 10));
  int month = RandomInt(state, 12) + 1;
  PutTwoDigits(out + 3, static_cast<unsigned>(month));
  PutTwoDigits(out + 5, RandomInt(state, MonthLengths[month]) + 1u);
  unsigned serial = RandomInt(state, SerialCount) + 1u;
  PutTwoDigits(out + 7, serial / 100);
  PutTwoDigits(out + 9, serial % 100);
  id.Length = PersonalIdLength;
  RandomState = state;
}
