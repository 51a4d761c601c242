// The generator's texts in its code page (437, with 0x93 for ő and 0x8F for Á), written in the
// source as UTF-8.
#pragma once

#include <cstddef>

#include "platform/codepage_text.h"
#include "runtime/bounded_text.h"

// A row of the name tables.
template <size_t Size>
consteval BoundedText<40> NameRow(const char (&utf8)[Size]) {
  // The constexpr converter, not the consteval one: clang 14 takes no parameter of a consteval
  // function as a constant for a nested consteval call.
  CodePageText<Size> text = codepage_text_detail::Convert(utf8, Letters437);
  BoundedText<40> row;
  for (size_t i = 0; i < text.Length && i < 40; ++i) row.Bytes[i] = text.Bytes[i];
  row.Length = static_cast<uint8_t>(text.Length < 40 ? text.Length : 40);
  return row;
}
