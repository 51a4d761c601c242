#include "runtime/short_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Every size the word copies split on, and both edges of each.
TEST(MoveShort, EverySizeUpToTheLibraryCopy) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string from(48, '\0');
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('A' + i % 26);
    std::string to(48, '.');
    MoveShort(to.data() + 1, from.data() + 2, n);
    // A char, not ".": g++ 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
    std::string expected = '.' + from.substr(2, n) + std::string(47 - n, '.');
    EXPECT_EQ(to, expected) << "n = " << n;
  }
}

// Overlapping ranges move like memmove, towards either end.
TEST(MoveShort, OverlappingRangesInBothDirections) {
  for (size_t n = 1; n <= 40; ++n) {
    for (int shift : {-5, -1, 1, 7}) {
      std::string bytes(64, '\0');
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
      std::string expected = bytes;
      expected.replace(static_cast<size_t>(10 + shift), n, bytes.substr(10, n));
      MoveShort(bytes.data() + 10 + shift, bytes.data() + 10, n);
      EXPECT_EQ(bytes, expected) << "n = " << n << ", shift " << shift;
    }
  }
}

TEST(FillBlanks, ExactlyTheCountAskedFor) {
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 15u, 16u, 31u, 32u, 33u, 70u}) {
    std::string to(80, 'x');
    FillBlanks(to.data() + 2, n);
    EXPECT_EQ(to, "xx" + std::string(n, ' ') + std::string(78 - n, 'x')) << "n = " << n;
  }
}
}  // namespace
