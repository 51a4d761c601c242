// The students' bytes: each student's two lines in DataFile (the name, the personal number, each
// with CR LF) and its numbered row on the screen (the number highlighted in its field, the name
// right-aligned in its field, the separator, the personal number, CR LF). Each student's name
// and number are drawn from RandomState, which is left after the last student's draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// One student the whole way: every write through the channels' own routines, each a required
// step, so that a refused write ends the run at its own place.
void WriteStudent(int32_t number);

// Students 1 to `count` (1 to 2147483647): the same bytes, attributes and checks as
// WriteStudent for each. The first goes the whole way; each after it is made in place in both
// channels' buffers, one write each under one test, while the screen's destination is the
// standard output's own buffer, both have room and no error is pending. A student without that
// goes the whole way, and its failed write ends the run there, as in WriteStudent.
void WriteStudents(int32_t count);

// The row's number as it stands in its field on the screen, right-aligned in RowNumberWidth
// blanks and never cut, counted on from the row before. Nine counts in ten change the last
// digit alone, so it is held apart from the field's other bytes: the field's copy then seldom
// waits for a store just made to it.
constexpr int RowNumberWidth = 5;
constexpr size_t RowNumberFieldSize = 16;  // the ten digits of every count, in one copy
struct RowNumber {
  char Field[RowNumberFieldSize];  // the field's first Width bytes, the last digit stale
  int Width;
  char Last;  // the last digit
};
RowNumber RowNumberOf(int32_t number);

// The field at `to`: RowNumberFieldSize bytes, the number's Width first.
inline void PutRowNumber(char* to, const RowNumber& number) {
  std::memcpy(to, number.Field, RowNumberFieldSize);
  to[number.Width - 1] = number.Last;
}

// The next number: one added to the last digit, carried over the 9s before it, into a blank
// or a new first digit. Below 2147483647.
inline void CountOn(RowNumber& number) {
  if (number.Last != '9') [[likely]] {
    ++number.Last;
    return;
  }
  number.Last = '0';
  int at = number.Width - 2;
  while (at >= 0 && number.Field[at] == '9') number.Field[at--] = '0';
  if (at < 0) {
    number.Field[0] = '1';
    number.Field[number.Width - 1] = '0';
    ++number.Width;
  } else if (number.Field[at] == ' ') {
    number.Field[at] = '1';
  } else {
    ++number.Field[at];
  }
}
