/*
 * Text longer than the capacity is cut: six bytes assigned to four leave the first four.
 */
#include <gtest/gtest.h>

#include "runtime/bounded_text.h"

TEST(BoundedText, AssignKeepsFirstBytes) {
  BoundedText<4> text;
  text.Assign("abcdef");
  EXPECT_EQ(text.View(), "abcd");
}
