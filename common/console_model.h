// The cells of the text console with its window and cursor, changed by the console's own rules.
// Knows nothing of terminals. Characters and attributes are kept apart, so that a run of text is
// two block copies, and rows are kept as a ring, so that scrolling the whole screen, which a
// long listing does once per line, moves no cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/screen.h"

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

// Where a device writes and in what attribute, chosen once for each of the console's two.
enum class WriteArea : uint8_t { Window, WholeScreen };
enum class WriteAttr : uint8_t {
  Given,     // the attribute the write is given
  CellsOwn,  // each cell keeps its own; a scroll brings in the one under the cursor
};
struct DeviceDescription {
  WriteArea Area;
  WriteAttr Attr;
  friend constexpr bool operator==(const DeviceDescription&, const DeviceDescription&) = default;
};
namespace Device {
// The text console: at the cursor inside the window, in the text attribute.
constexpr DeviceDescription TextConsole = {WriteArea::Window, WriteAttr::Given};
// The console device: at the cursor on the whole screen, not in the text attribute.
constexpr DeviceDescription ConsoleDevice = {WriteArea::WholeScreen, WriteAttr::CellsOwn};
}  // namespace Device

// Writes at the cursor by the console's rules (CR, LF with scrolling, BS, wrap of a full row);
// `attr` counts only for a device that gives its writes an attribute.
void ModelWrite(ScreenModel& model, const DeviceDescription& device, std::string_view bytes,
                uint8_t attr);
// Takes back the character before the cursor, across the start of a row, for line input's echo.
void ModelEraseBack(ScreenModel& model, const DeviceDescription& device, uint8_t attr);

void ModelClearWindow(ScreenModel& model, uint8_t attr);
// 0-based corners; the caller has checked them.
void ModelSetWindow(ScreenModel& model, const ConsoleWindow& window);

void ModelCopyOut(const ScreenModel& model, TTextScreen& copy);
void ModelCopyIn(ScreenModel& model, const TTextScreen& copy);
