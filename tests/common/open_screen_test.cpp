// The title that opens a screen of either program, on the console over the fake terminal.
#include "common/open_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/case_names.h"

#include "common/console.h"
#include "common/test_console.h"

namespace {
std::string Row1() {
  TTextScreen screen;
  ReadTextScreen(screen);
  std::string text;
  for (int column = 0; column < ScreenColumns; ++column) {
    text += static_cast<char>(screen.Cells[column * 2]);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct TitleCase {
  const char* Name;
  std::string Title;
  int16_t Pause;
  std::string Row1;  // with trailing blanks cut
  int CursorRow;     // after the title's line end
  uint8_t NextKey;   // what the next key wait gets: the queued key unless the pause took it
};

void PrintTo(const TitleCase& c, std::ostream* out) {
  *out << c.Name;
}

class TitleScreens : public testing::TestWithParam<TitleCase> {
 protected:
  void SetUp() override { StartTestConsole(CodePage::Analyser852); }
};

TEST_P(TitleScreens, ClearTheScreenAndCentreTheTitle) {
  const TitleCase& c = GetParam();
  ConsoleWrite("left over\r\nfrom before\r\n");
  FakeTerminalFeed("k");
  OpenScreen(StandardOutput, c.Title, c.Pause, TitleWrites::LeftPending);
  EXPECT_EQ(Row1(), c.Row1);
  EXPECT_EQ(CursorRow(), c.CursorRow);
  EXPECT_EQ(GetKey(), c.NextKey);  // 13: no key left, the fake terminal is gone
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleScreens,
    testing::Values(TitleCase{"ShortTitleAfterBlanks", "Eredm\x82ny", 0,
                              std::string(36, ' ') + "Eredm\x82ny", 2, 'k'},
                    TitleCase{"EmptyTitleIsALineOfBlanks", "", 0, "", 2, 'k'},
                    TitleCase{"TitleOf79BytesHasNoBlanks", std::string(79, 't'), 0,
                              std::string(79, 't'), 2, 'k'},
                    TitleCase{"TitleOf78BytesHasOneBlank", std::string(78, 't'), 0,
                              " " + std::string(78, 't'), 2, 'k'},
                    TitleCase{"NegativePauseWaitsForAKeyFirst", "T", -1, std::string(39, ' ') + "T",
                              2, 13}),
    CaseName());
}  // namespace
