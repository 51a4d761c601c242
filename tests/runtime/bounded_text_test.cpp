/*
 * Checks that BoundedText cuts at its capacity, keeps raw bytes, and can be assigned from its own
 * contents.
 */
#include "runtime/bounded_text.h"

#include <gtest/gtest.h>

TEST(BoundedText, AssignAndAppendKeepTheFirstBytesThatFit) {
  struct Case {
    const char* first;
    const char* second;
    const char* expected;
  } cases[] = {{"abcdef", "", "abcd"}, {"ab", "cdef", "abcd"}, {"", "", ""}, {"abcd", "x", "abcd"}};
  for (const auto& c : cases) {
    BoundedText<4> text;
    text.Assign(c.first);
    text.Append(c.second);
    EXPECT_EQ(text.View(), c.expected) << c.first << "+" << c.second;
  }
}

TEST(BoundedText, BytesAreKeptAsTheyAreWithPositionsFromOne) {
  // The explicit length keeps the leading zero byte, and the split literal stops the escape from
  // taking in the digit 2.
  BoundedText<11> text =
      MakeText<11>(std::string_view("\x00"
                                    "2\x93 ",
                                    4));
  EXPECT_EQ(text.Length, 4);
  EXPECT_EQ(text.At(1), '\0');
  EXPECT_EQ(text.At(2), '2');
  EXPECT_EQ(text.At(3), '\x93');
  // Positions outside 1 to Length read as 0.
  EXPECT_EQ(text.At(5), 0);
  EXPECT_EQ(text.At(0), 0);
}

TEST(BoundedText, AssigningPartOfItselfIsSafe) {
  BoundedText<8> text = MakeText<8>("abcdefgh");
  // The source view points into the buffer being overwritten.
  text.Assign(text.View().substr(2, 4));
  EXPECT_EQ(text.View(), "cdef");
}
