// Arrays whose every index is checked against the declared range.
#pragma once

#include <cstdint>

// Run-time error 201 at the place of the call.
[[noreturn, gnu::noinline]] void RangeCheckFailed();

template <typename T, int Low, int High>
struct CheckedTable {
  static_assert(Low <= High);
  T Rows[High - Low + 1];

  T& operator[](int32_t index) {
    if (index < Low || index > High) RangeCheckFailed();
    return Rows[index - Low];
  }
  const T& operator[](int32_t index) const {
    if (index < Low || index > High) RangeCheckFailed();
    return Rows[index - Low];
  }
};
