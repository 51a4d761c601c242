// The generator's texts are written in this source as UTF-8 and turned at compile time into the
// bytes of its code page (437, with 0x93 for ő and 0x8F for Á), so that tables and messages stay
// readable. Every use initialises a constexpr variable or a name row, so a letter outside the
// code page stops the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/bounded_text.h"

struct GeneratorLetter {
  char16_t CodePoint;
  uint8_t Byte;
};

inline constexpr GeneratorLetter GeneratorLetters[] = {
    {u'á', 0xA0}, {u'é', 0x82}, {u'ó', 0xA2}, {u'ö', 0x94}, {u'ő', 0x93}, {u'ú', 0xA3},
    {u'ü', 0x81}, {u'Á', 0x8F}, {u'É', 0x90}, {u'Ö', 0x99}, {u'Ü', 0x9A},
};

constexpr char GeneratorByte(char16_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  for (const GeneratorLetter& letter : GeneratorLetters) {
    if (letter.CodePoint == codePoint) return static_cast<char>(letter.Byte);
  }
  throw "a letter that the generator's code page does not hold";
}

// A text in code-page bytes; never longer than the UTF-8 it was made from.
template <size_t Size>
struct GeneratorText {
  char Bytes[Size] = {};
  size_t Length = 0;
  constexpr std::string_view View() const { return {Bytes, Length}; }
};

// Decodes one- and two-byte UTF-8 sequences, which cover every letter of the code page.
// constexpr, not consteval: clang 14 rejects a consteval template called from NameRow's body.
template <size_t Size>
constexpr GeneratorText<Size> InGeneratorCodePage(const char (&utf8)[Size]) {
  GeneratorText<Size> text;
  for (size_t i = 0; i + 1 < Size; ++i) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    char16_t codePoint = lead;
    if (lead >= 0xC0 && lead < 0xE0 && i + 2 < Size) {
      auto trail = static_cast<uint8_t>(utf8[++i]);
      codePoint = static_cast<char16_t>(((lead & 0x1F) << 6) | (trail & 0x3F));
    } else if (lead >= 0x80) {
      throw "not a letter of the generator's code page";
    }
    text.Bytes[text.Length++] = GeneratorByte(codePoint);
  }
  return text;
}

// A row of the name tables.
template <size_t Size>
consteval BoundedText<40> NameRow(const char (&utf8)[Size]) {
  GeneratorText<Size> text = InGeneratorCodePage(utf8);
  BoundedText<40> row;
  for (size_t i = 0; i < text.Length && i < 40; ++i) row.Bytes[i] = text.Bytes[i];
  row.Length = static_cast<uint8_t>(text.Length < 40 ? text.Length : 40);
  return row;
}
