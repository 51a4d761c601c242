// Byte strings of a fixed capacity: assigning a longer value keeps its first bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/short_copy.h"

template <int Capacity>
struct BoundedText {
  static_assert(Capacity >= 1 && Capacity <= 255, "a text holds at most 255 bytes");

  uint8_t Length = 0;
  char Bytes[Capacity] = {};

  std::string_view View() const { return {Bytes, Length}; }
  bool Empty() const { return Length == 0; }

  void Assign(std::string_view value) {
    Length = static_cast<uint8_t>(value.size() < Capacity ? value.size() : Capacity);
    MoveShort(Bytes, value.data(), Length);
  }

  // Concatenation builds the whole result and then cuts it to the capacity.
  void Append(std::string_view value) {
    size_t room = static_cast<size_t>(Capacity - Length);
    size_t taken = value.size() < room ? value.size() : room;
    MoveShort(Bytes + Length, value.data(), taken);
    Length = static_cast<uint8_t>(Length + taken);
  }

  // Character at a 1-based position, or 0 past the end.
  char At(int position) const {
    return position >= 1 && position <= Length ? Bytes[position - 1] : 0;
  }
};

template <int Capacity>
BoundedText<Capacity> MakeText(std::string_view value) {
  BoundedText<Capacity> text;
  text.Assign(value);
  return text;
}
