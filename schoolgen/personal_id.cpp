#include "schoolgen/personal_id.h"

#include "schoolgen/random.h"

const CheckedTable<uint16_t, 1, 12> MonthLengths = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {
constexpr uint16_t SerialCount = 9998;  // serials 0001 to 9998

// The last `digits` decimal digits of value, with leading zeros, straight into the text.
void PutDigits(char* out, int value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}
}  // namespace

void RandomPersonalId(char sexChar, BoundedText<PersonalIdLength>& id) {
  char* out = id.Bytes;
  out[0] = sexChar;
  // The year's digits are drawn apart so that every year 00 to 99 can occur.
  PutDigits(out + 1, RandomInt(10), 1);
  PutDigits(out + 2, RandomInt(10), 1);
  int month = RandomInt(12) + 1;
  PutDigits(out + 3, month, 2);
  PutDigits(out + 5, RandomInt(MonthLengths[month]) + 1, 2);
  PutDigits(out + 7, RandomInt(SerialCount) + 1, 4);
  id.Length = PersonalIdLength;
}
