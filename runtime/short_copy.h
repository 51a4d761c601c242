// Copies of a few bytes, the size of the texts and fields that channels and names take: word
// loads and stores that may overlap, every load before any store, so the ranges may overlap
// too. A string instruction's start-up costs more than such a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Inlined into a copy of a short object, the compiler warns of the branches that the object's
// size rules out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif

template <size_t Size>
struct ShortWord {
  char Bytes[Size];
};

// The first and the last `Size` bytes of `from` (Size <= n <= 2 * Size) to `to`.
template <size_t Size>
inline void MoveEnds(char* to, const char* from, size_t n) {
  ShortWord<Size> head, tail;
  std::memcpy(&head, from, Size);
  std::memcpy(&tail, from + n - Size, Size);
  std::memcpy(to, &head, Size);
  std::memcpy(to + n - Size, &tail, Size);
}

inline void MoveShort(char* to, const char* from, size_t n) {
  if (n > 64) {
    std::memmove(to, from, n);
  } else if (n >= 32) {
    MoveEnds<32>(to, from, n);
  } else if (n >= 16) {
    MoveEnds<16>(to, from, n);
  } else if (n >= 8) {
    MoveEnds<8>(to, from, n);
  } else if (n >= 4) {
    MoveEnds<4>(to, from, n);
  } else if (n > 0) {
    char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

inline void FillBlanks(char* to, size_t n) {
  static constexpr char Blanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (n > 32) {
    std::memset(to, ' ', n);
  } else {
    MoveShort(to, Blanks, n);
  }
}

#pragma GCC diagnostic pop
