// The text screen's sizes and its cells: 80 x 25, each cell a character byte and an attribute
// byte (bits 0-3 foreground, 4-6 background, 7 blink).
#pragma once

#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr uint8_t BlankByte = 0x20;

// The whole screen as cells, the character byte then its attribute byte, row after row from the
// top-left cell: 4000 bytes.
struct TTextScreen {
  uint8_t Cells[ScreenRows * ScreenColumns * 2];
};
