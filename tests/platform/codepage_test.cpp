/*
 * Checks the translation between the programs' single-byte text and UTF-8 in both directions: byte
 * to glyph, typed code point to byte, and whole strings into a bounded buffer. A last test
 * compares the letter tables used for source texts with the glyphs shown at run time.
 * SelectCodePage sets a shared current page that the later calls depend on, so each test selects
 * its page before it converts anything. The two directions are not exact inverses, since several
 * bytes may show as one letter, and so they have separate case lists.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/codepage_text.h"

namespace {
struct GlyphCase {
  CodePage Page;
  uint8_t Byte;
  const char* Utf8;
};

const char* PageName(CodePage page) {
  return page == CodePage::Generator437 ? "Generator" : "Analyser";
}

std::string Hex(unsigned value, int digits) {
  // Room for the eight hex digits of a 32-bit value and the terminator. The digits argument is a
  // minimum width, so 7 with two digits gives "07" and a larger value is not cut.
  char text[9];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The test framework finds this by argument-dependent lookup, so it must stay in the namespace of
// GlyphCase; without it a failing case would be printed as raw bytes.
void PrintTo(const GlyphCase& c, std::ostream* out) {
  *out << PageName(c.Page) << " byte " << Hex(c.Byte, 2) << " as " << c.Utf8;
}

// "Generator_B1": the page and the byte.
std::string GlyphCaseName(const testing::TestParamInfo<GlyphCase>& info) {
  // Test names may hold only ASCII letters, digits and underscores and must be unique, so the
  // glyph itself is left out and a page and byte pair can be listed only once.
  return std::string(PageName(info.param.Page)) + "_" + Hex(info.param.Byte, 2);
}

class GlyphTable : public testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTable, ShowsTheByteAsItsGlyph) {
  SelectCodePage(GetParam().Page);
  EXPECT_EQ(GlyphOf(GetParam().Byte), GetParam().Utf8);
}

constexpr CodePage Gen = CodePage::Generator437;
constexpr CodePage Ana = CodePage::Analyser852;

INSTANTIATE_TEST_SUITE_P(
    BothCodePages, GlyphTable,
    testing::Values(
        // The letters of both programs, and the two bytes generated names carry.
        GlyphCase{Gen, 0xA0, "á"}, GlyphCase{Gen, 0x82, "é"}, GlyphCase{Gen, 0xA2, "ó"},
        GlyphCase{Gen, 0x94, "ö"}, GlyphCase{Gen, 0x93, "ő"}, GlyphCase{Gen, 0xA3, "ú"},
        GlyphCase{Gen, 0x81, "ü"}, GlyphCase{Gen, 0x8F, "Á"}, GlyphCase{Gen, 0x90, "É"},
        GlyphCase{Gen, 0x99, "Ö"}, GlyphCase{Gen, 0x9A, "Ü"}, GlyphCase{Gen, 0xB1, "▒"},
        GlyphCase{Ana, 0x8B, "ő"}, GlyphCase{Ana, 0xFB, "ű"}, GlyphCase{Ana, 0x93, "ő"},
        GlyphCase{Ana, 0x8F, "Á"}, GlyphCase{Ana, 0x90, "É"}, GlyphCase{Ana, 0x82, "é"},
        // Control bytes are pictures, never controls.
        GlyphCase{Gen, 0x00, " "}, GlyphCase{Gen, 0x01, "☺"}, GlyphCase{Gen, 0x07, "•"},
        GlyphCase{Gen, 0x1B, "←"}, GlyphCase{Gen, 0x1F, "▼"}, GlyphCase{Ana, 0x7F, "⌂"},
        GlyphCase{Ana, 0x0D, "♪"}, GlyphCase{Gen, 'A', "A"}),
    GlyphCaseName);

TEST(GlyphTable, NoByteIsShownAsAControl) {
  for (CodePage page : {Gen, Ana}) {
    SelectCodePage(page);
    for (int byte = 0; byte < 256; ++byte) {
      std::string_view glyph = GlyphOf(static_cast<uint8_t>(byte));
      ASSERT_FALSE(glyph.empty()) << byte;
      uint32_t codePoint = 0;
      // The decoded length must equal the whole glyph, so a glyph is exactly one character with no
      // bytes after it.
      ASSERT_EQ(DecodeUtf8(glyph, codePoint), static_cast<int>(glyph.size())) << byte;
      // Rules out 0x00 to 0x1F, 0x7F and 0x80 to 0x9F, the ranges a terminal could act on; 0xA0 is
      // the first value above them that passes.
      EXPECT_TRUE(codePoint >= 0x20 && codePoint != 0x7F && (codePoint < 0x80 || codePoint > 0x9F))
          << byte;
    }
  }
}

struct TypedLetter {
  CodePage Page;
  const char* Utf8;
  uint8_t Byte;
};

void PrintTo(const TypedLetter& c, std::ostream* out) {
  *out << c.Utf8 << " typed in the " << PageName(c.Page) << " as " << Hex(c.Byte, 2);
}

// "Analyser_U0151_As8B": the page, the letter's code point and the byte.
std::string TypedLetterName(const testing::TestParamInfo<TypedLetter>& info) {
  uint32_t codePoint = 0;
  DecodeUtf8(info.param.Utf8, codePoint);
  return std::string(PageName(info.param.Page)) + "_U" + Hex(codePoint, 4) + "_As" +
         Hex(info.param.Byte, 2);
}

class TypedLetters : public testing::TestWithParam<TypedLetter> {};

TEST_P(TypedLetters, BecomeTheProgramsByte) {
  SelectCodePage(GetParam().Page);
  uint32_t codePoint = 0;
  // Stops the case if the literal does not decode, as the lookup would otherwise be made with code
  // point 0.
  ASSERT_GT(DecodeUtf8(GetParam().Utf8, codePoint), 0);
  EXPECT_EQ(CodePointToByte(codePoint), GetParam().Byte);
}

// The programs' own bytes come first: ő typed in the analyser is its 0x8B, not the 0x93 it only
// shows. In the generator ô and Å keep code page 437's bytes, which it shows as ő and Á.
INSTANTIATE_TEST_SUITE_P(BothCodePages, TypedLetters,
                         testing::Values(TypedLetter{Gen, "ő", 0x93}, TypedLetter{Gen, "Á", 0x8F},
                                         TypedLetter{Gen, "É", 0x90}, TypedLetter{Gen, "é", 0x82},
                                         TypedLetter{Gen, "ô", 0x93}, TypedLetter{Gen, "Å", 0x8F},
                                         TypedLetter{Ana, "ő", 0x8B}, TypedLetter{Ana, "ű", 0xFB},
                                         TypedLetter{Ana, "É", 0x90}, TypedLetter{Ana, "é", 0x82},
                                         TypedLetter{Ana, "Ü", 0x9A}, TypedLetter{Ana, "Á", 0xB5}),
                         TypedLetterName);

TEST(TypedLetters, ControlsAndMissingLettersHaveNoByte) {
  SelectCodePage(Gen);
  // The mapping is one-way: 0x01 is shown as this picture, but typing the picture must not produce
  // the control byte.
  EXPECT_EQ(CodePointToByte(0x263A), -1);  // the picture of 0x01
  EXPECT_EQ(CodePointToByte(0x20AC), -1);  // the euro sign
  EXPECT_EQ(CodePointToByte(0x0171), -1);  // ű is not in code page 437
}

std::string ToCodePage(std::string_view text) {
  char out[64];
  // The string is built from the returned length, so the converter need not write a terminator.
  // Texts given to these helpers should fit in 64 bytes.
  return std::string(out, static_cast<size_t>(Utf8ToCodePage(text, out, sizeof out)));
}

std::string ToUtf8(std::string_view text) {
  char out[64];
  return std::string(out, static_cast<size_t>(CodePageToUtf8(text, out, sizeof out)));
}

TEST(NameConversion, RoundTripsTheProgramsLetters) {
  SelectCodePage(Ana);
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the "c"
  // of "cs" would join \xA0. The "v" after \x90 is no hex digit and needs no split.
  EXPECT_EQ(ToCodePage("Kovács Éva"),
            "Kov\xA0"
            "cs \x90va");
  EXPECT_EQ(ToUtf8("pr\xA2"
                   "ba.dat"),
            "próba.dat");
  // 0x8B and 0x93 both show as ő, so this text is checked in one direction only.
  EXPECT_EQ(ToUtf8("Gy\x8Bz\x93"), "Győző");
}

TEST(NameConversion, KeepsTheBytesOfWhatTheCodePageCannotHold) {
  SelectCodePage(Gen);
  // ű has no byte in this page, so its two UTF-8 bytes pass through unchanged. The next two cases
  // do the same for a lead byte with nothing after it and for bytes that never occur in UTF-8.
  EXPECT_EQ(ToCodePage("Kű.dat"), "Kű.dat");
  EXPECT_EQ(ToCodePage("bad\xC3"), "bad\xC3");
  EXPECT_EQ(ToCodePage("\xFF\xFE"), "\xFF\xFE");
}

TEST(NameConversion, StopsBeforeACharacterThatDoesNotFit) {
  SelectCodePage(Gen);
  char out[3];
  // "a" takes one byte and the first é two, which fills the buffer exactly; the second é would
  // need five in all and is dropped whole. No space is kept for a terminator.
  EXPECT_EQ(CodePageToUtf8("a\x82\x82", out, sizeof out), 3);
  EXPECT_EQ(std::string(out, 3), "aé");
}
}  // namespace

// The texts written in the source are turned into bytes at compile time by a table of their own;
// every letter of it must be the byte that the code page shows as that letter.
TEST(SourceTexts, TheirLettersAreTheCodePagesOwn) {
  struct Case {
    CodePage Page;
    const CodePageLetter* Letters;
    size_t Count;
  } cases[] = {{CodePage::Generator437, Letters437, std::size(Letters437)},
               {CodePage::Analyser852, Letters852, std::size(Letters852)}};
  for (const Case& c : cases) {
    SelectCodePage(c.Page);
    for (size_t i = 0; i < c.Count; ++i) {
      char32_t codePoint = c.Letters[i].CodePoint;
      char utf8[4];
      // Two bytes reach up to 0x7FF and three up to 0xFFFF; there is no one-byte form, so the
      // tables must hold no ASCII letters. For ő, 0x151, the first byte is 0xC0 | 5 = 0xC5 and the
      // second 0x80 | 0x11 = 0x91.
      size_t length = codePoint < 0x800 ? 2 : 3;
      if (length == 2) {
        utf8[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        utf8[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
      } else {
        utf8[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        utf8[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
      }
      EXPECT_EQ(GlyphOf(c.Letters[i].Byte), std::string_view(utf8, length))
          << "code point " << static_cast<unsigned>(codePoint);
    }
  }
}
