// Field widths count bytes and right-align: the blanks go before the value, and a longer value
// is written whole, never cut. Every field of both programs is made by these two.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/short_copy.h"

// The blanks before `size` bytes in a field of `width`: none when they fill it or pass it.
inline size_t FieldBlanks(size_t size, int width) {
  return width > 0 && static_cast<size_t>(width) > size ? static_cast<size_t>(width) - size : 0;
}

// The blanks, then the text, at `to`.
inline void PutField(char* to, std::string_view text, size_t blanks) {
  FillBlanks(to, blanks);
  MoveShort(to + blanks, text.data(), text.size());
}
