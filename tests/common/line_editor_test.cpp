/*
 * Feeds keys one by one to a line editor and checks the text it holds, the echo it asks for and
 * the key that ends the line. Echo is taken after a feed and gathered in order, so the tests see
 * what a screen would be sent. The text given at the start is the previous line, from which Ctrl-D
 * and Ctrl-F recall characters.
 */
#include "common/line_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/case_names.h"

namespace {
constexpr int Up = ExtendedKeyBase + 72;

struct EditCase {
  const char* Name;
  std::vector<int> Keys;  // fed in order; Enter is not added
  const char* Previous;
  const char* Line;
  const char* Echo;  // with '<' for each character taken back
};

// Makes the erase mark visible in failures and easy to write in the table. A typed '<' would look
// the same, so no case types one.
std::string Readable(std::string_view echo) {
  std::string text(echo);
  for (char& c : text) {
    if (c == EchoEraseBack) c = '<';
  }
  return text;
}

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.Name;
}

class LineEditing : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, GivesTheLineAndItsEcho) {
  LineEditor editor;
  LineEditorStart(editor, GetParam().Previous);
  std::string echo;
  for (int key : GetParam().Keys) {
    EXPECT_FALSE(LineEditorFeed(editor, key));
    echo += Readable(LineEditorTakeEcho(editor));
  }
  // The echo is not taken after Enter, so the expected echo leaves out whatever Enter may add.
  EXPECT_TRUE(LineEditorFeed(editor, 13));
  EXPECT_EQ(LineEditorText(editor), GetParam().Line);
  EXPECT_EQ(echo, GetParam().Echo);
}

// Recall goes by position, not from the start of the previous line: after 'a' the next place is
// the second, so Ctrl-D on "xyz" adds 'y' and Ctrl-F adds "yz". With four characters typed there
// is nothing left to recall.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    testing::Values(
        EditCase{"Plain", {'a', 'b', 'c'}, "", "abc", "abc"},
        EditCase{"Backspace", {'a', 'b', 8, 'c'}, "", "ac", "ab<c"},
        EditCase{"Delete", {'a', 'b', 0x7F}, "", "a", "ab<"},
        EditCase{"CtrlS", {'a', 'b', 0x13}, "", "a", "ab<"},
        EditCase{"BackspaceOnEmptyLine", {8, 'x'}, "", "x", "x"},
        EditCase{"EscapeTakesTheLine", {'a', 'b', 27, 'c'}, "", "c", "ab<<c"},
        EditCase{"CtrlATakesTheLine", {'a', 'b', 1}, "", "", "ab<<"},
        EditCase{"CtrlDRecallsOne", {4, 4}, "xyz", "xy", "xy"},
        EditCase{"CtrlDAtTheSamePlace", {'a', 4}, "xyz", "ay", "ay"},
        EditCase{"CtrlFRecallsTheRest", {'a', 6}, "xyz", "ayz", "ayz"},
        EditCase{"CtrlFPastThePrevious", {'a', 'b', 'c', 'd', 6}, "xyz", "abcd", "abcd"},
        EditCase{"OtherControlsAndExtendedKeysIgnored",
                 {'a', 0, 2, 9, 0x1A, Up, ExtendedKeyBase + 83, 'b'},
                 "",
                 "ab",
                 "ab"},
        EditCase{"CtrlJIsNoLineEnd", {'a', 0x0A, 'b'}, "", "ab", "ab"},
        EditCase{"ShiftTabIgnored", {'a', ExtendedKeyBase + 15, 'b'}, "", "ab", "ab"},
        EditCase{"CodePageBytesKept", {0x82, 0x93, 0xFF}, "", "\x82\x93\xFF", "\x82\x93\xFF"}),
    CaseName());

TEST(LineEditing, HoldsAtMost126Characters) {
  LineEditor editor;
  LineEditorStart(editor, "");
  std::string echo;
  for (int i = 0; i < 130; ++i) {
    // The last 4 of the 130 keys are refused, and they must not be echoed either.
    LineEditorFeed(editor, 'a' + i % 26);
    echo += LineEditorTakeEcho(editor);
  }
  EXPECT_EQ(LineEditorText(editor).size(), 126u);
  EXPECT_EQ(echo.size(), 126u);
  // One character taken back makes room for exactly one more.
  LineEditorFeed(editor, 8);
  LineEditorFeed(editor, 'Z');
  EXPECT_EQ(LineEditorText(editor).size(), 126u);
  EXPECT_EQ(LineEditorText(editor).back(), 'Z');
}

TEST(LineEditing, EraseOfAFullLineFitsOneEcho) {
  LineEditor editor;
  const std::string previous(126, 'p');
  LineEditorStart(editor, previous);
  LineEditorFeed(editor, 6);
  EXPECT_EQ(LineEditorTakeEcho(editor).size(), 126u);
  // Esc takes back all 126 characters in one feed, so the echo must have room for as many erase
  // marks.
  LineEditorFeed(editor, 27);
  EXPECT_EQ(LineEditorTakeEcho(editor), std::string(126, EchoEraseBack));
  EXPECT_EQ(LineEditorText(editor), "");
}
}  // namespace
