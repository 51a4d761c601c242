/*
 * Changes a screen model, draws a frame and compares the exact bytes meant for the terminal. The
 * shadow remembers what the terminal shows, and a frame carries only the differences between it
 * and the model, so the order of writes and frames decides what each test sees. Finishing is a
 * separate last step that leaves the cursor where later output can go on.
 */
#include "common/render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/codepage.h"

namespace {
// A model and a terminal that already shows it: the first frame is drawn and thrown away.
class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    SelectCodePage(CodePage::Generator437);
    ModelReset(model, 0x07);
    // After this the shadow counts on nothing being on the terminal, so the next frame begins by
    // clearing it.
    RenderForget(shadow, ScreenRows, ScreenColumns);
    Frame();
  }

  // Drawing also brings the shadow up to date, so calling this twice without a change gives an
  // empty string the second time. The bytes are taken by length.
  std::string Frame() {
    int length = RenderFrame(shadow, model, out, FrameBufferSize);
    return std::string(out, static_cast<size_t>(length));
  }

  std::string Finish() {
    int length = RenderFinish(shadow, model, out, FrameBufferSize);
    return std::string(out, static_cast<size_t>(length));
  }

  ScreenModel model;
  RenderShadow shadow;
  char out[FrameBufferSize];
};

const std::string Hide = "\x1b[?25l";
const std::string Show = "\x1b[?25h";

TEST_F(RenderTest, FirstFrameClearsTheTerminal) {
  ModelReset(model, 0x07);
  RenderForget(shadow, ScreenRows, ScreenColumns);
  // The clear already leaves blanks, so no blank cell is sent after it.
  EXPECT_EQ(Frame(), "\x1b[0m\x1b[2J\x1b[1;1H");
}

TEST_F(RenderTest, NothingChangedSendsNothing) {
  EXPECT_EQ(Frame(), "");
}

TEST_F(RenderTest, OneCellAtTheCursorNeedsNoMove) {
  ModelWrite(model, Device::TextConsole, "A", 0x07);
  // The terminal's cursor is at the top left, and printing the letter moves it to where the
  // model's cursor stands, so no move is sent.
  EXPECT_EQ(Frame(), Hide + "A" + Show);
}

TEST_F(RenderTest, AGapMovesTheCursorAndTheModelCursorIsPlacedLast) {
  ModelWrite(model, Device::TextConsole, "A\r\n  B\r\n", 0x07);
  // The two blanks before B were blank already and are skipped with a move to row 2, column 3;
  // moves count from 1.
  EXPECT_EQ(Frame(), Hide + "A\x1b[2;3HB\x1b[3;1H" + Show);
}

TEST_F(RenderTest, ColoursChangeOnlyWithTheAttribute) {
  ModelWrite(model, Device::TextConsole, "ab", 0x4F);
  ModelWrite(model, Device::TextConsole, "c", 0xF4);
  EXPECT_EQ(Frame(), Hide + "\x1b[0;97;41mab\x1b[0;5;31;47mc" + Show);
  ModelWrite(model, Device::TextConsole, "d", 0xF4);
  // The terminal still has the colours of the last frame, so they are not sent again.
  EXPECT_EQ(Frame(), Hide + "d" + Show);
}

struct SgrCase {
  uint8_t Attr;
  const char* Sequence;
};

void PrintTo(const SgrCase& c, std::ostream* out) {
  char attr[8];
  std::snprintf(attr, sizeof attr, "0x%02X", c.Attr);
  *out << "attribute " << attr;
}

class SgrOfAttributes : public testing::TestWithParam<SgrCase> {};

TEST_P(SgrOfAttributes, FollowTheColourOrder) {
  char sequence[32];
  int length = FormatSgr(GetParam().Attr, sequence);
  EXPECT_EQ(std::string(sequence, static_cast<size_t>(length)), GetParam().Sequence);
}

// Attributes have blue in bit 0 and red in bit 2, the escape codes the other way round, so 1
// becomes 4 and 6 becomes 3. In 0x1E the background 1 gives 44 and the bright 6 gives 93. Bit 7 is
// blink, code 5. Only 0x07 is sent as a bare reset.
INSTANTIATE_TEST_SUITE_P(
    Attributes, SgrOfAttributes,
    testing::Values(SgrCase{0x07, "\x1b[0m"}, SgrCase{0x70, "\x1b[0;30;47m"},
                    SgrCase{0x78, "\x1b[0;90;47m"}, SgrCase{0x1E, "\x1b[0;93;44m"},
                    SgrCase{0x4F, "\x1b[0;97;41m"}, SgrCase{0xF4, "\x1b[0;5;31;47m"},
                    SgrCase{0x87, "\x1b[0;5;37;40m"}, SgrCase{0x00, "\x1b[0;30;40m"},
                    SgrCase{0x23, "\x1b[0;36;42m"}),
    [](const testing::TestParamInfo<SgrCase>& param) {
      // googletest accepts only letters, digits and underscores in a case name.
      char name[8];
      std::snprintf(name, sizeof name, "Attr%02X", param.param.Attr);
      return std::string(name);
    });

TEST_F(RenderTest, GlyphsOfTheCodePageAndAPlaceAfterSymbols) {
  ModelWrite(model, Device::TextConsole, "\x82\x01x", 0x07);
  // The symbol may be drawn wider than one column, so x is preceded by a move to column 3; the
  // letter é needs none.
  EXPECT_EQ(Frame(), Hide + "é☺\x1b[1;3Hx" + Show);
}

TEST_F(RenderTest, NoByteReachesTheTerminalAsAControl) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = static_cast<char>(byte);
    // Written as device text: the console's own controls are not acted on there either...
    ModelWrite(model, Device::ConsoleDevice,
               byte == '\r' || byte == '\n' || byte == '\b' || byte == 7 ? std::string_view()
                                                                         : std::string_view(&c, 1),
               0x07);
  }
  // ...and the four it acts on are placed as cells directly.
  ModelChars(model, 10)[0] = '\r';
  ModelChars(model, 10)[1] = '\n';
  ModelChars(model, 10)[2] = '\b';
  ModelChars(model, 10)[3] = 7;
  std::string frame = Frame();
  for (size_t i = 0; i < frame.size(); ++i) {
    // Unsigned, so that the UTF-8 bytes of glyphs count as 0x80 and above instead of as negative
    // numbers.
    auto byte = static_cast<uint8_t>(frame[i]);
    if (byte == 0x1B) {
      // For an Esc at the very end this reads the string's closing zero, which fails the check
      // without leaving the string.
      ASSERT_EQ(frame[i + 1], '[') << i;  // only CSI sequences of our own
      continue;
    }
    ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte) << " at " << i;
  }
}

TEST_F(RenderTest, ASmallTerminalShowsWhatFits) {
  RenderForget(shadow, 10, 40);
  Frame();
  // X is past column 40 and Y below row 10, so neither is sent. Z is at row 9, column 39 counted
  // from 0, the last visible cell, and the model's cursor is held to that cell too.
  ModelChars(model, 2)[50] = 'X';
  ModelChars(model, 20)[0] = 'Y';
  ModelChars(model, 9)[39] = 'Z';
  model.CursorRow = 20;
  model.CursorColumn = 60;
  // The last column leaves the terminal's cursor in doubt, so it is placed again.
  EXPECT_EQ(Frame(), Hide + "\x1b[10;40HZ\x1b[10;40H" + Show);
}

TEST_F(RenderTest, AScrolledScreenIsDrawnWhole) {
  ModelWrite(model, Device::TextConsole, "top\r\n", 0x07);
  Frame();
  for (int line = 0; line < ScreenRows; ++line)
    ModelWrite(model, Device::TextConsole, "\r\n", 0x07);
  // The text has scrolled off the model, but the terminal is not scrolled: three blanks overwrite
  // "top" where it stood.
  EXPECT_EQ(Frame(), Hide + "\x1b[1;1H   " + "\x1b[25;1H" + Show);
}

TEST_F(RenderTest, FinishLeavesTheCursorBelowTheLastText) {
  ModelWrite(model, Device::TextConsole, "one\r\ntwo\r\n\r\n", 0x4F);
  Frame();
  // The model's cursor is on row 4, but the last text is on row 2, so row 3 is chosen. The colours
  // are reset first.
  EXPECT_EQ(Finish(), "\x1b[0m\x1b[3;1H");
}

TEST_F(RenderTest, FinishOnAFullScreenMakesAFreshLine) {
  for (int line = 0; line < ScreenRows; ++line)
    ModelWrite(model, Device::TextConsole, "\r\nrow", 0x07);
  Frame();
  // Row 25 holds text and nothing lies below it, so the line end makes the terminal scroll.
  EXPECT_EQ(Finish(), "\x1b[25;1H\r\n");
}
}  // namespace
