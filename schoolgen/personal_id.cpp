#include "schoolgen/personal_id.h"

#include "schoolgen/random.h"

const CheckedTable<uint16_t, 1, 12> MonthLengths = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {
constexpr uint16_t SerialCount = 9998;  // serials 0001 to 9998

// The last `digits` decimal digits of value, with leading zeros.
void AppendDigits(BoundedText<11>& text, int value, int digits) {
  char bytes[4];
  for (int i = digits - 1; i >= 0; --i) {
    bytes[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  text.Append({bytes, static_cast<size_t>(digits)});
}
}  // namespace

BoundedText<11> RandomPersonalId(char sexChar) {
  BoundedText<11> id;
  id.Append({&sexChar, 1});
  // The year's digits are drawn apart so that every year 00 to 99 can occur.
  AppendDigits(id, RandomInt(10), 1);
  AppendDigits(id, RandomInt(10), 1);
  int month = RandomInt(12) + 1;
  AppendDigits(id, month, 2);
  AppendDigits(id, RandomInt(MonthLengths[month]) + 1, 2);
  AppendDigits(id, RandomInt(SerialCount) + 1, 4);
  return id;
}
