#include "schoolgen/student_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {
// The row's number as the screen shows it: its decimal digits right-aligned in five blanks,
// never cut.
std::string ShownNumber(int64_t number) {
  std::string digits = std::to_string(number);
  return std::string(digits.size() < 5 ? 5 - digits.size() : 0, ' ') + digits;
}

std::string FieldOf(const RowNumber& number) {
  char bytes[RowNumberFieldSize];
  PutRowNumber(bytes, number);
  return std::string(bytes, static_cast<size_t>(number.Width));
}

// A run of rows counted on from First, each checked against the number as shown. The runs
// start at other last digits than 0, so that a carry that left a digit of the start behind
// shows.
struct CountingCase {
  const char* Name;
  int32_t First;
  int32_t Last;
};

void PrintTo(const CountingCase& c, std::ostream* out) {
  *out << c.Name << ": rows " << c.First << " to " << c.Last;
}

std::string CountingCaseName(const testing::TestParamInfo<CountingCase>& info) {
  return info.param.Name;
}

class RowNumbers : public testing::TestWithParam<CountingCase> {};

TEST_P(RowNumbers, CountedOnAreTheNumbersAsShown) {
  const CountingCase& c = GetParam();
  RowNumber number = RowNumberOf(c.First);
  for (int32_t row = c.First;; ++row) {
    ASSERT_EQ(FieldOf(number), ShownNumber(row)) << "row " << row;
    if (row == c.Last) break;
    CountOn(number);
  }
}

// Every kind of carry, and every width the field takes up to the largest count, which the
// listings of the end-to-end runs do not reach.
INSTANTIATE_TEST_SUITE_P(EveryCarry, RowNumbers,
                         testing::Values(CountingCase{"FromTheFirstRow", 1, 250},
                                         CountingCase{"IntoTheLastBlank", 9993, 10010},
                                         CountingCase{"PastTheFieldsWidth", 99995, 100010},
                                         CountingCase{"OverMiddleNines", 109997, 110010},
                                         CountingCase{"ToEightDigits", 9999991, 10000010},
                                         CountingCase{"ToNineDigits", 99999994, 100000010},
                                         CountingCase{"ToTenDigits", 999999996, 1000000010},
                                         CountingCase{"ToTheLargestCount", 2147483600, 2147483647}),
                         CountingCaseName);

// The number made afresh at any row is the number as shown, before any counting on.
TEST(RowNumbers, MadeAfreshAreTheNumbersAsShown) {
  for (int32_t row : {1, 9, 10, 99999, 100000, 123456789, 2147483647}) {
    EXPECT_EQ(FieldOf(RowNumberOf(row)), ShownNumber(row)) << "row " << row;
  }
}
}  // namespace
