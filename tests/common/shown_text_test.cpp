// Code-page text written to a file that is a terminal the console does not draw: every byte
// reaches it as its glyph and line ends as the terminal's newlines, across the channel's writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "common/case_names.h"
#include "common/test_console.h"
#include "runtime/text_channel.h"

namespace {
struct ShownCase {
  const char* Name;
  std::vector<std::string> Pieces;  // written one after the other
  std::string Shown;
};

TextChannel Report;

// Everything written through a channel bound to a pseudo-terminal's name, as its other end reads
// it; the terminal adds nothing of its own (raw mode).
std::string WrittenShown(const std::vector<std::string>& pieces) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  std::string name = ptsname(master);
  int slave = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw = {};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  Bind(Report, name);
  Create(Report);
  for (const std::string& piece : pieces) Write(Report, piece);
  Close(Report);
  EXPECT_EQ(Probe(), 0);
  std::string shown;
  char buffer[4096];
  pollfd watch = {master, POLLIN, 0};
  while (poll(&watch, 1, 200) > 0) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    shown.append(buffer, static_cast<size_t>(got));
  }
  close(slave);
  close(master);
  return shown;
}

std::string Repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

void PrintTo(const ShownCase& c, std::ostream* out) {
  *out << c.Name;
}

class ShownBytes : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownBytes, ReachTheTerminalAsGlyphsAndLineEnds) {
  StartTestConsole(CodePage::Analyser852);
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
    CaseName());
}  // namespace
