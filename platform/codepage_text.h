// The programs' texts are written in the source as UTF-8 and turned at compile time into the
// bytes of the program's code page, so that messages and tables stay readable. A letter outside
// the code page stops the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct CodePageLetter {
  char16_t CodePoint;
  uint8_t Byte;
};

// The generator's code page 437, with 0x93 for ő and 0x8F for Á.
inline constexpr CodePageLetter Letters437[] = {
    {u'\u00E1', 0xA0}, {u'\u00E9', 0x82}, {u'\u00ED', 0xA1}, {u'\u00F3', 0xA2}, {u'\u00F6', 0x94},
    {u'\u0151', 0x93}, {u'\u00FA', 0xA3}, {u'\u00FC', 0x81}, {u'\u00C1', 0x8F}, {u'\u00C9', 0x90},
    {u'\u00D6', 0x99}, {u'\u00DC', 0x9A}, {u'\u2592', 0xB1},
};

// The analyser's code page 852: every Hungarian letter.
inline constexpr CodePageLetter Letters852[] = {
    {u'\u00E1', 0xA0}, {u'\u00E9', 0x82}, {u'\u00ED', 0xA1}, {u'\u00F3', 0xA2}, {u'\u00F6', 0x94},
    {u'\u0151', 0x8B}, {u'\u00FA', 0xA3}, {u'\u00FC', 0x81}, {u'\u0171', 0xFB}, {u'\u00C1', 0xB5},
    {u'\u00C9', 0x90}, {u'\u00CD', 0xD6}, {u'\u00D3', 0xE0}, {u'\u00D6', 0x99}, {u'\u0150', 0x8A},
    {u'\u00DA', 0xE9}, {u'\u00DC', 0x9A}, {u'\u0170', 0xEB},
};

// A text in code-page bytes; never longer than the UTF-8 it was made from.
template <size_t Size>
struct CodePageText {
  char Bytes[Size] = {};
  size_t Length = 0;
  constexpr std::string_view View() const { return {Bytes, Length}; }
};

namespace codepage_text_detail {
// Called only where a letter is missing: not constexpr, so the build stops there.
inline uint8_t LetterOutsideTheCodePage() {
  return 0;
}

template <size_t Count>
constexpr uint8_t ByteOf(char16_t codePoint, const CodePageLetter (&letters)[Count]) {
  if (codePoint < 0x80) return static_cast<uint8_t>(codePoint);
  for (const CodePageLetter& letter : letters) {
    if (letter.CodePoint == codePoint) return letter.Byte;
  }
  return LetterOutsideTheCodePage();
}

// Decodes one- to three-byte UTF-8 sequences, which cover every letter of both code pages.
template <size_t Size, size_t Count>
constexpr CodePageText<Size> Convert(const char (&utf8)[Size],
                                     const CodePageLetter (&letters)[Count]) {
  CodePageText<Size> text;
  for (size_t i = 0; i + 1 < Size; ++i) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    char16_t codePoint = lead;
    if (lead >= 0xE0 && i + 3 < Size) {
      codePoint = static_cast<char16_t>(((lead & 0x0F) << 12) |
                                        ((static_cast<uint8_t>(utf8[i + 1]) & 0x3F) << 6) |
                                        (static_cast<uint8_t>(utf8[i + 2]) & 0x3F));
      i += 2;
    } else if (lead >= 0xC0 && i + 2 < Size) {
      codePoint =
          static_cast<char16_t>(((lead & 0x1F) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3F));
      i += 1;
    }
    text.Bytes[text.Length++] = static_cast<char>(ByteOf(codePoint, letters));
  }
  return text;
}
}  // namespace codepage_text_detail

template <size_t Size>
consteval CodePageText<Size> InCodePage437(const char (&utf8)[Size]) {
  return codepage_text_detail::Convert(utf8, Letters437);
}

template <size_t Size>
consteval CodePageText<Size> InCodePage852(const char (&utf8)[Size]) {
  return codepage_text_detail::Convert(utf8, Letters852);
}
