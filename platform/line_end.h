#pragma once
// A line ends at CR, at LF, or at CR LF: the LF right after a CR belongs to the line the CR
// ended. The one rule for every reader of lines and for the writer of glyphs.

#include <cstdint>

struct LineEndFold {
  bool AfterCr = false;  // the byte before was a CR

  static constexpr bool EndsLine(uint8_t byte) { return byte == '\r' || byte == '\n'; }

  // Takes the next byte: true when it is the LF of a CR LF, which ends no line of its own.
  constexpr bool IsSecondHalf(uint8_t byte) {
    bool secondHalf = AfterCr && byte == '\n';
    AfterCr = byte == '\r';
    return secondHalf;
  }
};
