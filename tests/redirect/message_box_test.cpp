/*
 * Compares copies of the screen's cells taken around a notice box. One test makes the whole call
 * and expects the screen back unchanged; the others only draw the box, so that its rows can be
 * read while it stands. The console is shared, so each test first covers it with a pattern, and
 * those that only draw reset attribute and window themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/console_state.h"
#include "common/test_console.h"
#include "redirect/redirect.h"
#include "redirect/redirect_state.h"

namespace {
constexpr uint8_t BoxAttr = 0x4F;
// Raw code page bytes, one to a cell, not UTF-8: 24 in all, the length Padded works with.
const std::string KeyPrompt =
    "\x9A"
    "ss\x94"
    "n le egy billenty\xFB"
    "t!";

// Rows and columns count from 1, both ends included. With 80 columns, row 3, column 3 has its
// character at (2 * 80 + 2) * 2 = 324 and its attribute at 325.
std::string RowText(const TTextScreen& screen, int row, int left, int right) {
  std::string text;
  for (int column = left; column <= right; ++column) {
    text += static_cast<char>(screen.Cells[((row - 1) * ScreenColumns + column - 1) * 2]);
  }
  return text;
}

uint8_t AttrAt(const TTextScreen& screen, int row, int column) {
  return screen.Cells[((row - 1) * ScreenColumns + column - 1) * 2 + 1];
}

// Every cell a different character and attribute, so that any cell left changed shows.
void FillScreen() {
  StartTestConsole(CodePage::Analyser852);
  // Stops one cell short, so that writing does not run past the bottom right corner.
  for (int cell = 0; cell < ScreenRows * ScreenColumns - 1; ++cell) {
    Console.TextAttr = static_cast<uint8_t>(cell * 7 % 256);
    char byte = static_cast<char>('!' + cell % 90);
    ConsoleWrite(std::string_view(&byte, 1));
  }
  NormalText();
}

// 73 is the width of columns 3 to 75.
std::string BoxLine(std::string_view text) {
  std::string line(text);
  line.resize(73, ' ');
  return line;
}

// The text must not be longer than the width, or the unsigned difference wraps.
std::string Padded(std::string_view text, int width) {
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}
}  // namespace

TEST(MessageBox, LeavesEveryCellAsItFoundItWithTheCursorHome) {
  FillScreen();
  TTextScreen before, after;
  ReadTextScreen(before);
  MessageBox(MakeText<255>("File-Input: \"adat.dat\"!!!"));
  ReadTextScreen(after);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(before.Cells), sizeof before.Cells),
            std::string(reinterpret_cast<char*>(after.Cells), sizeof after.Cells));
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(Console.TextAttr, Console.StartupAttr);
}

TEST(MessageBox, DrawsTheTextCentredAndThePromptInBrightWhiteOnRed) {
  FillScreen();
  TTextScreen before, shown;
  ReadTextScreen(before);
  const std::string notice = "Fut\xA0si hiba t\x94rt\x82nt!";
  DrawMessageBox(MakeText<255>(notice));
  ReadTextScreen(shown);
  // 20 characters leave 53 of the 73 columns blank, 27 before and 26 after. The prompt's 24 get 25
  // before them and so end at 49.
  EXPECT_EQ(RowText(shown, 3, 3, 75), BoxLine(std::string(27, ' ') + notice));
  EXPECT_EQ(RowText(shown, 4, 3, 75), BoxLine(""));
  EXPECT_EQ(RowText(shown, 5, 3, 75), BoxLine(Padded(KeyPrompt, 49)));
  for (int row = 3; row <= 5; ++row) {
    for (int column = 3; column <= 75; ++column) EXPECT_EQ(AttrAt(shown, row, column), BoxAttr);
    // Outside the box nothing changes.
    EXPECT_EQ(RowText(shown, row, 1, 2), RowText(before, row, 1, 2));
    EXPECT_EQ(RowText(shown, row, 76, 80), RowText(before, row, 76, 80));
  }
  EXPECT_EQ(RowText(shown, 2, 1, 80), RowText(before, 2, 1, 80));
  EXPECT_EQ(RowText(shown, 6, 1, 80), RowText(before, 6, 1, 80));
  NormalText();
  SetWindow(1, 1, ScreenColumns, ScreenRows);
}

TEST(MessageBox, LongTextWrapsAndOnlyItsLastPartStaysAboveThePrompt) {
  struct Case {
    size_t length;
    std::string firstLine;  // what stays on the box's first line
  } cases[] = {{70, ""}, {71, ""}, {72, ""}, {73, "z"}, {74, "z"}, {80, "zzzzzzz"}};
  // A row takes 73 characters, leading blanks included, and the lines that follow push a full row
  // out of the box. Of 80 letters the last 7 stay; of 73 one stays, because a blank still precedes
  // them.
  for (const auto& c : cases) {
    FillScreen();
    std::string text(c.length, 'z');
    TTextScreen shown;
    DrawMessageBox(MakeText<255>(text));
    ReadTextScreen(shown);
    if (c.length == 70) {
      // Short enough to stand on the first line after its blanks.
      EXPECT_EQ(RowText(shown, 3, 3, 75), BoxLine(std::string(2, ' ') + text));
    } else {
      EXPECT_EQ(RowText(shown, 3, 3, 75), BoxLine(c.firstLine)) << c.length;
    }
    EXPECT_EQ(RowText(shown, 4, 3, 75), BoxLine("")) << c.length;
    EXPECT_EQ(RowText(shown, 5, 3, 75), BoxLine(Padded(KeyPrompt, 49))) << c.length;
    NormalText();
    SetWindow(1, 1, ScreenColumns, ScreenRows);
  }
}
