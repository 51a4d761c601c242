// The cells of the text console with its window and cursor, changed by the console's own rules.
// Knows nothing of terminals. Characters and attributes are kept apart, so that a run of text is
// two block copies, and rows are kept as a ring, so that scrolling the whole screen, which a
// long listing does once per line, moves no cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console.h"

constexpr uint8_t BlankByte = 0x20;

struct ConsoleWindow {
  int Left = 0;  // 0-based, both ends included
  int Top = 0;
  int Right = ScreenColumns - 1;
  int Bottom = ScreenRows - 1;
};

struct ScreenModel {
  uint8_t Chars[ScreenRows][ScreenColumns];
  uint8_t Attrs[ScreenRows][ScreenColumns];
  int FirstRow = 0;  // the ring slot that holds screen row 0
  ConsoleWindow Window;
  int CursorColumn = 0;  // 0-based, on the whole screen
  int CursorRow = 0;
};

// The whole screen blank in `attr`, the window the whole screen, the cursor top-left.
void ModelReset(ScreenModel& model, uint8_t attr);
// The characters and the attributes of a screen row (0-based).
uint8_t* ModelChars(ScreenModel& model, int row);
uint8_t* ModelAttrs(ScreenModel& model, int row);
const uint8_t* ModelChars(const ScreenModel& model, int row);
const uint8_t* ModelAttrs(const ScreenModel& model, int row);

// The text console: at the cursor in `attr`, inside the window.
void ModelWrite(ScreenModel& model, std::string_view bytes, uint8_t attr);
// The console device: on the whole screen, each cell keeping its attribute.
void ModelDeviceWrite(ScreenModel& model, std::string_view bytes);
// Takes back the character before the cursor, across the start of a row, for line input's echo.
void ModelEraseBack(ScreenModel& model, uint8_t attr);
void ModelDeviceEraseBack(ScreenModel& model);

void ModelClearWindow(ScreenModel& model, uint8_t attr);
// 0-based corners; the caller has checked them.
void ModelSetWindow(ScreenModel& model, const ConsoleWindow& window);

void ModelCopyOut(const ScreenModel& model, TTextScreen& copy);
void ModelCopyIn(ScreenModel& model, const TTextScreen& copy);
