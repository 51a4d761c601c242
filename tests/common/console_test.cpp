/*
 * Checks the console's cells, cursor, attributes and key input on a test terminal, its byte output
 * by running a driver program without a terminal, and its gathered writes against ScreenModel,
 * which applies the same writes to cells of its own. The console is one global state, so the
 * in-process tests that use it call StartTestConsole first. ReadTextScreen then gives the cells to
 * compare, and CursorColumn and CursorRow the place reached.
 */
#include "common/console.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/case_names.h"
#include "common/console_model.h"
#include "common/console_pending.h"
#include "common/console_state.h"

#include "common/test_console.h"
#include "support/run_program.h"

namespace {
class ConsoleTest : public testing::Test {
 protected:
  // The expectations count on a start at column 1, row 1 in attribute 0x07, whatever the test
  // before left behind.
  void SetUp() override { StartTestConsole(CodePage::Analyser852); }

  static TTextScreen Screen() {
    TTextScreen screen;
    ReadTextScreen(screen);
    return screen;
  }
  // The characters of a 1-based row, trailing blanks cut.
  static std::string Row(int row) {
    TTextScreen screen = Screen();
    std::string text;
    for (int column = 0; column < ScreenColumns; ++column) {
      text += static_cast<char>(screen.Cells[((row - 1) * ScreenColumns + column) * 2]);
    }
    // In a blank row nothing is found, and npos + 1 wraps to 0, which gives the empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  static uint8_t AttrAt(int column, int row) {
    // A cell is two bytes, the character and then its attribute: column 3 of row 2 has its
    // attribute at byte (80 + 2) * 2 + 1 = 165.
    return Screen().Cells[((row - 1) * ScreenColumns + column - 1) * 2 + 1];
  }
  static void ExpectCursor(int column, int row) {
    EXPECT_EQ(CursorColumn(), column);
    EXPECT_EQ(CursorRow(), row);
  }
  // Every cell of the screen marked with its own row letter, to see what a window leaves alone.
  static void FillMarked() {
    TTextScreen screen;
    for (int cell = 0; cell < ScreenRows * ScreenColumns; ++cell) {
      screen.Cells[cell * 2] = static_cast<uint8_t>('a' + cell / ScreenColumns);
      screen.Cells[cell * 2 + 1] = 0x07;
    }
    WriteTextScreen(screen);
  }
};

// Row1 and Row2 are compared with what Row gives, so they are written without trailing blanks.
struct WriteCase {
  const char* Name;
  const char* Bytes;
  const char* Row1;
  const char* Row2;
  int CursorColumn;
  int CursorRow;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.Name;
}

// ConsoleTest is already a testing::Test, so the parameter comes in through WithParamInterface and
// not TestWithParam, which would bring in a second one.
class ConsoleWrites : public ConsoleTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(ConsoleWrites, FollowTheConsoleRules) {
  ConsoleWrite(GetParam().Bytes);
  EXPECT_EQ(Row(1), GetParam().Row1);
  EXPECT_EQ(Row(2), GetParam().Row2);
  ExpectCursor(GetParam().CursorColumn, GetParam().CursorRow);
}

// Backspace moves without erasing: "abc" ends at column 4, two backspaces lead to column 2, and X
// replaces b, leaving the cursor at column 3. A line feed alone keeps the column, so after "ab"
// the "cd" lands in columns 3 and 4 of the next row.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConsoleWrites,
    testing::Values(WriteCase{"Plain", "abc", "abc", "", 4, 1},
                    WriteCase{"CarriageReturn", "abc\rX", "Xbc", "", 2, 1},
                    WriteCase{"LineFeedKeepsTheColumn", "ab\ncd", "ab", "  cd", 5, 2},
                    WriteCase{"LineEnd", "ab\r\ncd", "ab", "cd", 3, 2},
                    WriteCase{"Backspace", "abc\b\bX", "aXc", "", 3, 1},
                    WriteCase{"BackspaceAtTheEdge", "\bX", "X", "", 2, 1},
                    WriteCase{"BellIsACellLikeTheOtherControls", "a\ab", "a\ab", "", 4, 1},
                    WriteCase{"OtherControlsAreCells", "\x01\x1b\t", "\x01\x1b\t", "", 4, 1}),
    CaseName());

TEST_F(ConsoleTest, AFullRowWrapsAtOnce) {
  ConsoleWrite(std::string(80, 'x'));
  // The cursor leaves the row with the 80th character, not with the 81st, so a line end written
  // now would leave row 2 blank.
  ExpectCursor(1, 2);
  ConsoleWrite("y");
  EXPECT_EQ(Row(2), "y");
}

TEST_F(ConsoleTest, TheLastRowScrollsTheScreenInTextAttr) {
  for (int line = 1; line <= 30; ++line) {
    ConsoleWrite("line " + std::to_string(line) + "\r\n");
  }
  // Thirty lines with their line ends need 31 rows, so six have scrolled away and the cursor waits
  // on an empty row 25.
  EXPECT_EQ(Row(1), "line 7");
  EXPECT_EQ(Row(24), "line 30");
  EXPECT_EQ(Row(25), "");
  ExpectCursor(1, 25);
  // Background 1 with foreground 7 is 0x17. Only the row that the scroll brings in may take it;
  // row 24, written earlier, keeps 0x07.
  SetBackground(1);
  ConsoleWrite("\n");
  EXPECT_EQ(AttrAt(1, 25), 0x17);
  EXPECT_EQ(AttrAt(80, 25), 0x17);
  EXPECT_EQ(AttrAt(1, 24), 0x07);
}

TEST_F(ConsoleTest, AFullLastRowScrollsAtOnce) {
  for (int line = 1; line < 25; ++line) ConsoleWrite("\r\n");
  // The cursor is on row 25 after 24 line ends, and the 80th z scrolls its row up to 24.
  ConsoleWrite(std::string(80, 'z'));
  EXPECT_EQ(Row(24), std::string(80, 'z'));
  ExpectCursor(1, 25);
}

// The message box: a window of 73 x 3 in bright white on red that leaves the rest alone.
TEST_F(ConsoleTest, AWindowWrapsAndScrollsInsideItself) {
  FillMarked();
  SetWindow(3, 3, 75, 5);
  SetBackground(4);
  SetForeground(15);
  ClearWindow();
  ExpectCursor(3, 3);
  // The Ms fill columns 3 to 75 of row 3, and "tail" goes on at column 3 of row 4, not at the
  // screen's edge.
  ConsoleWrite(std::string(73, 'M') + "tail");
  ExpectCursor(7, 4);
  // The first line end reaches row 5, the window's last, and the second scrolls the window: the Ms
  // are lost and "tail" moves up to row 3, between the marks in columns 1 to 2 and 76 to 80.
  ConsoleWrite("\r\n\r\n");
  EXPECT_EQ(Row(3), "cctail" + std::string(69, ' ') + "ccccc");
  EXPECT_EQ(Row(4), "dd" + std::string(73, ' ') + "ddddd");
  EXPECT_EQ(Row(2), std::string(80, 'b'));
  EXPECT_EQ(Row(6), std::string(80, 'f'));
  EXPECT_EQ(AttrAt(3, 5), 0x4F);
  EXPECT_EQ(AttrAt(2, 5), 0x07);
  EXPECT_EQ(AttrAt(76, 5), 0x07);
  ExpectCursor(3, 5);
}

TEST_F(ConsoleTest, SavedScreenComesBackExactly) {
  FillMarked();
  SetForeground(14);
  ConsoleWrite("\r\ncolour");
  TTextScreen saved = Screen();
  SetWindow(3, 3, 75, 5);
  SetBackground(4);
  ClearWindow();
  ConsoleWrite("box\r\n\r\n\r\n");
  NormalText();
  // SetWindow also moves the cursor to the window's corner, where it is still expected after the
  // cells are written back.
  SetWindow(1, 1, 80, 25);
  WriteTextScreen(saved);
  TTextScreen restored = Screen();
  EXPECT_EQ(0, std::memcmp(saved.Cells, restored.Cells, sizeof saved.Cells));
  ExpectCursor(1, 1);
}

// The corners are 1-based and inclusive.
struct WindowCase {
  const char* Name;
  int X1, Y1, X2, Y2;
  bool Accepted;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.Name;
}

class WindowBounds : public ConsoleTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(WindowBounds, AreCheckedBeforeUse) {
  // The cursor starts at column 4, row 3, which is no accepted case's corner, so its place
  // afterwards tells whether the window was taken or refused.
  ConsoleWrite("\r\n\r\nabc");
  const WindowCase& c = GetParam();
  SetWindow(c.X1, c.Y1, c.X2, c.Y2);
  if (c.Accepted) {
    ExpectCursor(c.X1, c.Y1);
  } else {
    ExpectCursor(4, 3);
  }
}

// Each refused case breaks a single bound by one, and OneCellAccepted shows that equal corners are
// still a window.
INSTANTIATE_TEST_SUITE_P(Corners, WindowBounds,
                         testing::Values(WindowCase{"WholeScreenAccepted", 1, 1, 80, 25, true},
                                         WindowCase{"MessageBoxAccepted", 3, 3, 75, 5, true},
                                         WindowCase{"OneCellAccepted", 5, 5, 5, 5, true},
                                         WindowCase{"ColumnZeroRefused", 0, 1, 80, 25, false},
                                         WindowCase{"RowZeroRefused", 1, 0, 80, 25, false},
                                         WindowCase{"Column81Refused", 1, 1, 81, 25, false},
                                         WindowCase{"Row26Refused", 1, 1, 80, 26, false},
                                         WindowCase{"RightBeforeLeftRefused", 6, 1, 5, 25, false},
                                         WindowCase{"BottomAboveTopRefused", 1, 6, 80, 5, false}),
                         CaseName());

TEST_F(ConsoleTest, ClearWindowBlanksInTextAttr) {
  FillMarked();
  SetBackground(2);
  // Columns 10 to 12 are three cells, so nine marks stay on the left and 68 on the right.
  SetWindow(10, 10, 12, 11);
  ClearWindow();
  EXPECT_EQ(Row(10), std::string(9, 'j') + "   " + std::string(68, 'j'));
  EXPECT_EQ(AttrAt(11, 11), 0x27);
  EXPECT_EQ(AttrAt(13, 11), 0x07);
  ExpectCursor(10, 10);
}

// Operation is a plain function pointer, so the lambdas in the table can capture nothing.
struct AttrCase {
  const char* Name;
  uint8_t Before;
  void (*Operation)();
  uint8_t After;
};

void PrintTo(const AttrCase& c, std::ostream* out) {
  *out << c.Name;
}

class AttrOperations : public ConsoleTest, public testing::WithParamInterface<AttrCase> {};

TEST_P(AttrOperations, ChangeTextAttr) {
  Console.TextAttr = GetParam().Before;
  GetParam().Operation();
  EXPECT_EQ(Console.TextAttr, GetParam().After);
}

// The low four bits are the foreground, the next three the background and the top bit the blink.
// Background 15 is therefore cut to 7, giving 0x70. Foreground 132 is 128 + 4, blinking red, and
// turns 0x70 into 0xF4, while a foreground below 16 clears the blink. SetBackground leaves the
// blink alone, so 0x8F becomes 0xCF.
INSTANTIATE_TEST_SUITE_P(
    Operations, AttrOperations,
    testing::Values(AttrCase{"BlackForeground", 0x07, [] { SetForeground(0); }, 0x00},
                    AttrCase{"LightGreyBackground", 0x00, [] { SetBackground(15); }, 0x70},
                    AttrCase{"BlinkingRed", 0x70, [] { SetForeground(132); }, 0xF4},
                    AttrCase{"ForegroundDropsBlink", 0xF4, [] { SetForeground(0); }, 0x70},
                    AttrCase{"BrightWhite", 0x40, [] { SetForeground(15); }, 0x4F},
                    AttrCase{"RedBackgroundKeepsBlink", 0x8F, [] { SetBackground(4); }, 0xCF},
                    AttrCase{"Highlight", 0x70, [] { Highlight(); }, 0x78},
                    AttrCase{"NormalText", 0xF4, [] { NormalText(); }, 0x07}),
    CaseName());

TEST_F(ConsoleTest, DeviceWritesUseTheWholeScreenAndKeepAttributes) {
  SetBackground(4);
  ClearWindow();  // the whole screen red
  // TextAttr is now 0x07 over red cells, so 0x47 after the write can only come from the cells
  // themselves.
  NormalText();
  SetWindow(3, 3, 75, 5);
  // The write starts at the cursor, column 3 of row 3, but its carriage return goes to column 1 of
  // the screen. "cd" and 78 of the 80 ws fill row 4, and the last two wrap to row 5.
  DeviceWrite("ab\r\ncd" + std::string(80, 'w'));
  EXPECT_EQ(Row(3), "  ab");
  EXPECT_EQ(Row(4), "cd" + std::string(78, 'w'));
  EXPECT_EQ(Row(5), "ww");
  EXPECT_EQ(AttrAt(3, 3), 0x47);
  EXPECT_EQ(AttrAt(80, 4), 0x47);
  ExpectCursor(3, 5);
}

TEST_F(ConsoleTest, DeviceScrollBringsTheAttributeUnderTheCursor) {
  SetBackground(1);
  ClearWindow();
  NormalText();
  // These 24 line ends reach row 25 without scrolling; the one after "last" scrolls, and the new
  // row is blue although TextAttr is 0x07.
  for (int line = 0; line < 24; ++line) DeviceWrite("\r\n");
  DeviceWrite("last\r\n");
  EXPECT_EQ(Row(24), "last");
  EXPECT_EQ(AttrAt(1, 25), 0x17);
  EXPECT_EQ(AttrAt(1, 24), 0x17);
}

TEST_F(ConsoleTest, ExtendedKeysGiveZeroThenTheScanCode) {
  // The up arrow gives 0 and 72, and F12 gives 0 and 134. The x between them shows that a plain
  // key takes one call and an extended key two.
  FakeTerminalFeed("\x1b[Ax\x1b[24~");
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 72);
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 134);
  EXPECT_EQ(GetKey(), 13);  // nothing left to wait for
}

// Keypad keys type what is printed on them; Ctrl-J and Shift-Tab type nothing and end no line.
TEST_F(ConsoleTest, ReadLineTakesTheKeypadAndOnlyEnterEndsIt) {
  // ESC O q, k and r are the keypad's 1, + and 2, and ESC O M is its Enter. The line feed is
  // Ctrl-J and ESC [ Z is Shift-Tab.
  FakeTerminalFeed("\x1bOq\n\x1b[Z\x1bOk\x1bOr\x1bOM");
  char line[130];
  int length = ConsoleReadLine(line, sizeof line);
  EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "1+2\r\n");
  EXPECT_EQ(Row(1), "1+2");
}

TEST_F(ConsoleTest, ShiftTabEndsAKeyWaitAsAnExtendedKey) {
  FakeTerminalFeed("\x1b[Z\x1bOM");
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 15);
  EXPECT_EQ(GetKey(), 13);
}

TEST_F(ConsoleTest, ReadLineEchoesAndEndsWithALineEnd) {
  ConsoleWrite("Name:");
  // The terminal sends UTF-8 and the line holds code page 852 bytes: C3 A1 becomes A0 and C3 89
  // becomes 90. 7F takes back the X. The literal is split because the c of "cs" would otherwise be
  // read as a further hex digit.
  FakeTerminalFeed(
      "Kov\xc3\xa1"
      "cs \xc3\x89vaX\x7f\r");
  char line[130];
  int length = ConsoleReadLine(line, sizeof line);
  EXPECT_EQ(std::string(line, static_cast<size_t>(length)),
            "Kov\xA0"
            "cs \x90va\r\n");
  EXPECT_EQ(Row(1),
            "Name:Kov\xA0"
            "cs \x90va");
  ExpectCursor(1, 2);
}

TEST_F(ConsoleTest, ReadLineRecallsThePreviousLine) {
  // 06 brings in the rest of the previous line from the current column, so "fi" grows to "first";
  // 04 brings in one character, so two of them give "fi". The lengths include the line end: 5 + 2
  // and 2 + 2.
  FakeTerminalFeed("first\rfi\x06\r\x04\x04\r");
  char line[130];
  EXPECT_EQ(ConsoleReadLine(line, sizeof line), 7);
  EXPECT_EQ(std::string(line, 7), "first\r\n");
  EXPECT_EQ(ConsoleReadLine(line, sizeof line), 7);
  EXPECT_EQ(std::string(line, 7), "first\r\n");
  EXPECT_EQ(ConsoleReadLine(line, sizeof line), 4);
  EXPECT_EQ(std::string(line, 4), "fi\r\n");
}

TEST_F(ConsoleTest, ReadLineAtTheEndOfInput) {
  char line[130];
  EXPECT_EQ(ConsoleReadLine(line, sizeof line), -1);
  // Input that ends without Enter still counts as a line and gets its line end, 4 + 2 bytes; -1 is
  // for no input at all.
  FakeTerminalFeed("part");
  EXPECT_EQ(ConsoleReadLine(line, sizeof line), 6);
  EXPECT_EQ(std::string(line, 6), "part\r\n");
}

// A line that wrapped onto the next row is taken back across the row's start.
TEST_F(ConsoleTest, ErasingEchoCrossesTheStartOfARow) {
  ConsoleWrite(std::string(78, '-'));
  // a and b take columns 79 and 80, c and d start row 2. The third backspace has to step from
  // column 1 of row 2 back to column 80 to erase b.
  FakeTerminalFeed("abcd\b\b\b\r");
  char line[130];
  ConsoleReadLine(line, sizeof line);
  EXPECT_EQ(Row(1), std::string(78, '-') + "a");
  EXPECT_EQ(Row(2), "");
}

TEST_F(ConsoleTest, TheBoxWindowEchoesInsideItself) {
  SetWindow(3, 3, 75, 5);
  SetBackground(4);
  ClearWindow();
  FakeTerminalFeed("ok\r");
  char line[130];
  ConsoleReadLine(line, sizeof line);
  EXPECT_EQ(Row(3), "  ok");
  EXPECT_EQ(AttrAt(3, 3), 0x47);
  // Enter returns to the window's left column, 3, and not to column 1.
  ExpectCursor(3, 4);
}
}  // namespace

// With no terminal the screen is the standard output: the program's bytes, no sequences.
namespace batch {
// Output holds, for each line read, the prompt with the echo and then the line's length and its
// bytes in hex, without the line end.
struct BatchCase {
  const char* Name;
  const char* Input;
  const char* Output;
};

void PrintTo(const BatchCase& c, std::ostream* out) {
  *out << c.Name;
}

class BatchLines : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchLines, ReadTheStandardInputWithTheEditingKeys) {
  ProgramRun run = RunProgram(CONSOLE_DRIVER_PATH, {"lines"}, std::string_view(GetParam().Input));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, GetParam().Output);
}

// CR, LF and CR LF each end one line, so "\r\n\n\r\r" is four empty lines. In EditingKeys both
// backspace codes erase: "xy" becomes "x", then "xz", then nothing, and q is all that is left; ESC
// drops "junk" as a whole. The byte 1A ends the input, so the b after it is not read, but
// characters typed before it on the same line are still given.
INSTANTIATE_TEST_SUITE_P(
    Input, BatchLines,
    testing::Values(
        BatchCase{"LineEnds", "ab\r\ncd\ref\ngh\n",
                  "> ab\r\n2 [6162]\r\n> cd\r\n2 [6364]\r\n> ef\r\n2 [6566]\r\n> gh\r\n2 "
                  "[6768]\r\n> EOF\r\n"},
        BatchCase{"EmptyLines", "\r\n\n\r\r",
                  "> \r\n0 []\r\n> \r\n0 []\r\n> \r\n0 []\r\n> \r\n0 []\r\n> EOF\r\n"},
        BatchCase{"EditingKeys", "xy\bz\x7f\x7fq\r\njunk\x1bok\r\n",
                  "> q\r\n1 [71]\r\n> ok\r\n2 [6F6B]\r\n> EOF\r\n"},
        BatchCase{"Recall", "yes\n\x06\n\x04\n",
                  "> yes\r\n3 [796573]\r\n> yes\r\n3 [796573]\r\n> y\r\n1 [79]\r\n> EOF\r\n"},
        BatchCase{"PartialLastLine", "tail", "> tail\r\n4 [7461696C]\r\n> EOF\r\n"},
        BatchCase{"EndOfInputByte",
                  "a\n\x1a"
                  "b\n",
                  "> a\r\n1 [61]\r\n> EOF\r\n"},
        BatchCase{"PartialLineBeforeTheEndByte", "ab\x1a", "> ab\r\n2 [6162]\r\n> EOF\r\n"},
        BatchCase{"BytesAsTheyAre", "\x82\x93\xc3\n", "> \x82\x93\xc3\r\n3 [8293C3]\r\n> EOF\r\n"}),
    CaseName());

TEST(BatchScreen, WindowsAndColoursLeaveOnlyTheBytes) {
  ProgramRun run = RunProgram(CONSOLE_DRIVER_PATH, {"colours"}, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, "black on grey blinking red\r\nwhite on red normal\r\n");
}

TEST(BatchScreen, KeyWaitsReturnAtOnce) {
  RunOptions options;
  // A key wait that blocked would run into this limit instead of holding up the whole test run.
  options.TimeoutSeconds = 5;
  ProgramRun run = RunProgram(CONSOLE_DRIVER_PATH, {"box"}, "", options);
  EXPECT_EQ(run.ExitCode, 0);
  std::string underneath;
  for (int row = 0; row < 6; ++row) underneath += "underneath underneath underneath\r\n";
  EXPECT_EQ(run.Stdout, underneath + "in the box");
}

TEST(BatchScreen, ARunTimeErrorLineFollowsTheScreen) {
  ProgramRun run = RunProgram(CONSOLE_DRIVER_PATH, {"error"}, "");
  EXPECT_EQ(run.ExitCode, 201);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // what follows "at" is left open.
  EXPECT_EQ(run.Stdout.rfind("Runtime error 201 at ", 0), 0u) << run.Stdout;
}
}  // namespace batch

// Writes gathered before they reach the cells must leave exactly the cells that writing them one
// by one leaves, however the rows scroll.
namespace gathered {
struct Piece {
  std::string Bytes;
  uint8_t Attr;
};

// Lengths and attributes repeat after 2, 7, 5 and 3 rows, so their combination returns only after
// 210 rows and a misplaced row shows up. With nameLength 12, row 1 is "1" in 0x0F, 13 ns in 0x07,
// B1 and "7919" in 0x11, and a line end in 0x21.
std::vector<Piece> Listing(int rows, bool crLf, int nameLength) {
  std::vector<Piece> pieces;
  for (int row = 1; row <= rows; ++row) {
    pieces.push_back({std::to_string(row), static_cast<uint8_t>(row % 2 ? 0x0F : 0x78)});
    pieces.push_back({std::string(static_cast<size_t>(nameLength + row % 7), 'n'), 0x07});
    // A char, not "\xB1": g++ 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
    pieces.push_back({'\xB1' + std::to_string(row * 7919), static_cast<uint8_t>(0x10 + row % 5)});
    // The line end's attribute is visible too: a scroll blanks the new row in it.
    pieces.push_back({crLf ? "\r\n" : "\n", static_cast<uint8_t>(0x20 + row % 3)});
  }
  return pieces;
}

struct ListingCase {
  const char* Name;
  int Rows;
  bool CrLf;
  int NameLength;
};

void PrintTo(const ListingCase& c, std::ostream* out) {
  *out << c.Name;
}

class GatheredWrites : public testing::TestWithParam<ListingCase> {};

TEST_P(GatheredWrites, LeaveTheCellsOfWritingOneByOne) {
  StartTestConsole(CodePage::Generator437);
  ScreenModel expected;
  // Cells that no piece reaches are compared as well, so the model has to start in the console's
  // own attribute.
  ModelReset(expected, Console.StartupAttr);
  for (const Piece& piece : Listing(GetParam().Rows, GetParam().CrLf, GetParam().NameLength)) {
    Console.TextAttr = piece.Attr;
    ConsoleWrite(piece.Bytes);
    ModelWrite(expected, Device::TextConsole, piece.Bytes, piece.Attr);
  }
  TTextScreen want;
  TTextScreen got;
  ModelCopyOut(expected, want);
  ReadTextScreen(got);
  EXPECT_EQ(0, std::memcmp(want.Cells, got.Cells, sizeof want.Cells));
  // The model counts from 0, the console from 1.
  EXPECT_EQ(CursorColumn(), expected.CursorColumn + 1);
  EXPECT_EQ(CursorRow(), expected.CursorRow + 1);
}

// Ten rows never scroll, and the 25th line end is the first that does. Without carriage returns
// each row starts where the last one ended. With nameLength 75 even row 1 takes 1 + 76 + 5 = 82
// cells, so every row wraps.
INSTANTIATE_TEST_SUITE_P(Listings, GatheredWrites,
                         testing::Values(ListingCase{"FewRows", 10, true, 12},
                                         ListingCase{"JustAScreen", 25, true, 12},
                                         ListingCase{"ManyRows", 5000, true, 12},
                                         ListingCase{"LineFeedsOnly", 5000, false, 12},
                                         ListingCase{"RowsThatWrap", 3000, true, 75}),
                         CaseName());

TEST(GatheredWrites, AWindowAndWritesAroundItStayExact) {
  StartTestConsole(CodePage::Analyser852);
  ScreenModel expected;
  ModelReset(expected, Console.StartupAttr);
  for (int row = 0; row < 2000; ++row) {
    ConsoleWrite("row " + std::to_string(row) + "\r\n");
    ModelWrite(expected, Device::TextConsole, "row " + std::to_string(row) + "\r\n", 0x07);
  }
  SetWindow(3, 3, 75, 5);
  // The same box counted from 0. The rows before it scroll the whole screen and the rows after it
  // only the box, so neither may be applied under the other's window.
  ModelSetWindow(expected, ConsoleWindow{2, 2, 74, 4});
  for (int row = 0; row < 500; ++row) {
    ConsoleWrite("box " + std::to_string(row) + "\r\n");
    ModelWrite(expected, Device::TextConsole, "box " + std::to_string(row) + "\r\n", 0x07);
  }
  TTextScreen want;
  TTextScreen got;
  ModelCopyOut(expected, want);
  ReadTextScreen(got);
  EXPECT_EQ(0, std::memcmp(want.Cells, got.Cells, sizeof want.Cells));
}

TEST(SkippablePrefix, StartsAtACarriageReturnThatAFullScreenOfLinesFollows) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "x\r\n";
  // The 25 line feeds of the last lines are kept, so the cut falls in the 36th line, after its x:
  // 35 * 3 + 1 = 106 of the 180 bytes can be skipped.
  int from = SkippablePrefix(lines);
  EXPECT_EQ(lines[static_cast<size_t>(from)], '\r');
  EXPECT_EQ(std::count(lines.begin() + from, lines.end(), '\n'), 25);
  // Only 24 line feeds follow the carriage return, one too few to replace the whole screen, so
  // nothing is skipped.
  EXPECT_EQ(SkippablePrefix(std::string(48, '\n') + "\r" + std::string(24, '\n')), 0);
  EXPECT_EQ(SkippablePrefix(std::string(100, '\n')), 0);  // no CR: the column is not known
  // The skipped part must itself hold 24 line feeds, enough to reach the last row from the top
  // one; with 23 the row would still depend on where the cursor started.
  EXPECT_EQ(SkippablePrefix(std::string(23, '\n') + "\r" + std::string(25, '\n')), 0);
  EXPECT_EQ(SkippablePrefix(std::string(24, '\n') + "\r" + std::string(25, '\n')), 24);
}
}  // namespace gathered
