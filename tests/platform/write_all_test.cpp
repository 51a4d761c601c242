#include "platform/write_all.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {
struct ShownCase {
  const char* Name;
  std::vector<std::string> Pieces;  // written one after the other
  std::string Shown;
};

// Everything written through a pipe, read back.
std::string WrittenShown(const std::vector<std::string>& pieces) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  bool afterCr = false;
  for (const std::string& piece : pieces) EXPECT_EQ(WriteShownBytes(ends[1], piece, afterCr), 0);
  close(ends[1]);
  std::string shown;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<size_t>(got));
  }
  close(ends[0]);
  return shown;
}

std::string Repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

class ShownBytes : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownBytes, ReachTheTerminalAsGlyphsAndLineEnds) {
  SelectCodePage(CodePage::Analyser852);
  EXPECT_EQ(WrittenShown(GetParam().Pieces), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Analyser, ShownBytes,
    testing::Values(ShownCase{"TitleSequence", {"\x1b]0;pwned\x07"}, "←]0;pwned•"},
                    ShownCase{"ClearAndColour", {"\x1b[2J\x1b[31m"}, "←[2J←[31m"},
                    ShownCase{"Letters", {"Legid\x8Bsb l\xA0ny"}, "Legidősb lány"},
                    ShownCase{"LineEnds", {"a\r\nb\rc\nd\n\ne"}, "a\nb\nc\nd\n\ne"},
                    ShownCase{"CrLfAcrossWrites", {"a\r", "\nb\r", "\r\n"}, "a\nb\n\n"},
                    ShownCase{"TabAndBackspace", {"\t\b\x7F"}, "○◘⌂"},
                    // More than one chunk of glyphs.
                    ShownCase{"LongRun", {std::string(2000, '\x1b')}, Repeated("←", 2000)}),
    [](const testing::TestParamInfo<ShownCase>& param) { return param.param.Name; });
}  // namespace
