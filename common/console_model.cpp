/*
 * Changes the screen's cells for writes, erasures, window changes and whole-screen copies. Callers
 * name rows as they stand on the screen, and Slot turns each into its place in the ring. A write
 * first pulls the cursor into the device's area, then takes control bytes one by one and text in
 * runs that end at the next control byte or at the area's right edge. Both devices share one
 * cursor and one set of cells.
 */
#include "common/console_model.h"

#include <cstring>

namespace {
constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t Backspace = 0x08;

constexpr ConsoleWindow WholeScreen = {};

// FirstRow and row are both below ScreenRows, so one subtraction is enough to wrap. With FirstRow
// 3, row 0 is slot 3 and the last row is slot 2.
int Slot(const ScreenModel& model, int row) {
  int slot = model.FirstRow + row;
  return slot < ScreenRows ? slot : slot - ScreenRows;
}

void Blank(ScreenModel& model, int row, int left, int right, uint8_t attr) {
  // Both ends count: columns 2 to 5 are 4 cells. A `right` more than one below `left` would turn
  // into a huge size.
  auto count = static_cast<size_t>(right - left + 1);
  std::memset(ModelChars(model, row) + left, BlankByte, count);
  std::memset(ModelAttrs(model, row) + left, attr, count);
}

// `to` and `from` must be different rows, since memcpy does not allow an overlap.
void CopyRowPart(ScreenModel& model, int to, int from, int left, size_t count) {
  std::memcpy(ModelChars(model, to) + left, ModelChars(model, from) + left, count);
  std::memcpy(ModelAttrs(model, to) + left, ModelAttrs(model, from) + left, count);
}

// Moves the window's rows up by one and blanks its last row in `attr`.
void ScrollUp(ScreenModel& model, const ConsoleWindow& window, uint8_t attr) {
  bool wholeRows = window.Left == 0 && window.Right == ScreenColumns - 1;
  if (wholeRows && window.Top == 0 && window.Bottom == ScreenRows - 1) {
    // The old row 1 becomes row 0, and the slot of the old top row becomes the last row, still
    // with its old text. The Blank below clears it, so it must come after this step.
    model.FirstRow = Slot(model, 1);
  } else {
    auto width = static_cast<size_t>(window.Right - window.Left + 1);
    // Going from the top down, each row is read before it is overwritten. A window of one row
    // copies nothing and is only blanked.
    for (int row = window.Top; row < window.Bottom; ++row) {
      CopyRowPart(model, row, row + 1, window.Left, width);
    }
  }
  Blank(model, window.Bottom, window.Left, window.Right, attr);
}

// The column stays as it is, so a LF alone goes straight down.
void LineDown(ScreenModel& model, const ConsoleWindow& window, uint8_t scrollAttr) {
  if (model.CursorRow < window.Bottom) {
    ++model.CursorRow;
  } else {
    ScrollUp(model, window, scrollAttr);
  }
}

// A cursor left outside the window by a device write or a window change comes back inside it.
void KeepCursorInside(ScreenModel& model, const ConsoleWindow& window) {
  if (model.CursorColumn < window.Left) model.CursorColumn = window.Left;
  if (model.CursorColumn > window.Right) model.CursorColumn = window.Right;
  if (model.CursorRow < window.Top) model.CursorRow = window.Top;
  if (model.CursorRow > window.Bottom) model.CursorRow = window.Bottom;
}

uint8_t& CursorAttr(ScreenModel& model) {
  return ModelAttrs(model, model.CursorRow)[model.CursorColumn];
}

bool IsActedOn(uint8_t byte) {
  // The other three tests imply this one; it settles ordinary text with a single comparison.
  return byte <= CarriageReturn &&
         (byte == CarriageReturn || byte == LineFeed || byte == Backspace);
}

// Whether any of eight bytes is below 0x0E, all at once.
bool AnyLowByte(uint64_t eight) {
  constexpr uint64_t Ones = 0x0101010101010101u;
  constexpr uint64_t Highs = 0x8080808080808080u;
  // A byte counts when taking 0x0E from it sets its top bit and the bit was clear before. 0x0D
  // gives 0xFF and counts, 0x41 gives 0x33 and does not, and 0xC4 gives 0xB6 but is ruled out by
  // ~eight. A borrow can wrongly mark a neighbour, but only when a low byte is really there, so
  // the answer for all eight holds.
  return ((eight - Ones * (CarriageReturn + 1)) & ~eight & Highs) != 0;
}

// How many bytes at the start are plain text, none of them one the console acts on.
size_t PlainRun(const char* bytes, size_t limit) {
  size_t count = 0;
  for (; count + 8 <= limit; count += 8) {
    uint64_t eight = 0;
    std::memcpy(&eight, bytes + count, 8);
    // The eight may hold only a byte such as 0x07, which is plain text here. The loop below
    // decides byte by byte and can go on past it up to the limit.
    if (AnyLowByte(eight)) break;
  }
  while (count < limit && !IsActedOn(static_cast<uint8_t>(bytes[count]))) ++count;
  return count;
}

const ConsoleWindow& AreaOf(const ScreenModel& model, const DeviceDescription& device) {
  return device.Area == WriteArea::Window ? model.Window : WholeScreen;
}

bool KeepsCellAttrs(const DeviceDescription& device) {
  return device.Attr == WriteAttr::CellsOwn;
}

// The attribute of a row that a scroll brings in.
uint8_t ScrollAttr(ScreenModel& model, const DeviceDescription& device, uint8_t attr) {
  return KeepsCellAttrs(device) ? CursorAttr(model) : attr;
}

// The bytes up to the next one the console acts on, or to the window's edge, in one row.
// Returns how many were put.
size_t PutRun(ScreenModel& model, std::string_view bytes, const ConsoleWindow& window,
              const DeviceDescription& device, uint8_t attr) {
  // At least 1, because the cursor is inside the window. With Right 39 and the cursor on column 30
  // there is room for 10: nine bytes leave the cursor on column 39, ten wrap.
  auto room = static_cast<size_t>(window.Right - model.CursorColumn + 1);
  size_t count = PlainRun(bytes.data(), bytes.size() < room ? bytes.size() : room);
  std::memcpy(ModelChars(model, model.CursorRow) + model.CursorColumn, bytes.data(), count);
  if (!KeepsCellAttrs(device)) std::memset(&CursorAttr(model), attr, count);
  if (count < room) {
    model.CursorColumn += static_cast<int>(count);
  } else {
    // A full row wraps at once, so the cursor never rests beyond the window.
    model.CursorColumn = window.Left;
    // The cursor is already back at the left edge, so a device that keeps cell attributes scrolls
    // in that of the row's first cell, read before the rows move.
    LineDown(model, window, ScrollAttr(model, device, attr));
  }
  return count;
}
}  // namespace

void ModelReset(ScreenModel& model, uint8_t attr) {
  model.FirstRow = 0;
  for (int row = 0; row < ScreenRows; ++row) Blank(model, row, 0, ScreenColumns - 1, attr);
  model.Window = WholeScreen;
  model.CursorColumn = 0;
  model.CursorRow = 0;
}

// The pointer stays with its slot, so after a whole-screen scroll it no longer belongs to the same
// screen row.
uint8_t* ModelChars(ScreenModel& model, int row) {
  return model.Chars[Slot(model, row)];
}
uint8_t* ModelAttrs(ScreenModel& model, int row) {
  return model.Attrs[Slot(model, row)];
}
const uint8_t* ModelChars(const ScreenModel& model, int row) {
  return model.Chars[Slot(model, row)];
}
const uint8_t* ModelAttrs(const ScreenModel& model, int row) {
  return model.Attrs[Slot(model, row)];
}

void ModelWrite(ScreenModel& model, const DeviceDescription& device, std::string_view bytes,
                uint8_t attr) {
  const ConsoleWindow& window = AreaOf(model, device);
  KeepCursorInside(model, window);
  while (!bytes.empty()) {
    switch (static_cast<uint8_t>(bytes[0])) {
      case CarriageReturn:
        model.CursorColumn = window.Left;
        break;
      case LineFeed:
        LineDown(model, window, ScrollAttr(model, device, attr));
        break;
      case Backspace:
        // Only the cursor moves; the character stays, and the left edge stops it.
        if (model.CursorColumn > window.Left) --model.CursorColumn;
        break;
      default:
        // The first byte is text and there is room for it, so at least one byte is taken and the
        // loop ends. The `continue` skips the removal of a control byte below.
        bytes.remove_prefix(PutRun(model, bytes, window, device, attr));
        continue;
    }
    bytes.remove_prefix(1);
  }
}

void ModelEraseBack(ScreenModel& model, const DeviceDescription& device, uint8_t attr) {
  const ConsoleWindow& window = AreaOf(model, device);
  KeepCursorInside(model, window);
  if (model.CursorColumn > window.Left) {
    --model.CursorColumn;
  } else if (model.CursorRow > window.Top) {
    // In a window of columns 10 to 30, going back from column 10 of row 5 erases column 30 of row
    // 4.
    --model.CursorRow;
    model.CursorColumn = window.Right;
  } else {
    return;
  }
  ModelChars(model, model.CursorRow)[model.CursorColumn] = BlankByte;
  if (!KeepsCellAttrs(device)) CursorAttr(model) = attr;
}

void ModelClearWindow(ScreenModel& model, uint8_t attr) {
  const ConsoleWindow& window = model.Window;
  for (int row = window.Top; row <= window.Bottom; ++row) {
    Blank(model, row, window.Left, window.Right, attr);
  }
  model.CursorColumn = window.Left;
  model.CursorRow = window.Top;
}

void ModelSetWindow(ScreenModel& model, const ConsoleWindow& window) {
  model.Window = window;
  model.CursorColumn = window.Left;
  model.CursorRow = window.Top;
}

void ModelCopyOut(const ScreenModel& model, TTextScreen& copy) {
  for (int row = 0; row < ScreenRows; ++row) {
    const uint8_t* chars = ModelChars(model, row);
    const uint8_t* attrs = ModelAttrs(model, row);
    uint8_t* cells = copy.Cells + row * ScreenColumns * 2;
    for (int column = 0; column < ScreenColumns; ++column) {
      // Each cell is its character and then its attribute. Rows go out in screen order, wherever
      // the ring starts.
      cells[column * 2] = chars[column];
      cells[column * 2 + 1] = attrs[column];
    }
  }
}

// The window, the cursor and the ring's start stay as they are.
void ModelCopyIn(ScreenModel& model, const TTextScreen& copy) {
  for (int row = 0; row < ScreenRows; ++row) {
    uint8_t* chars = ModelChars(model, row);
    uint8_t* attrs = ModelAttrs(model, row);
    const uint8_t* cells = copy.Cells + row * ScreenColumns * 2;
    for (int column = 0; column < ScreenColumns; ++column) {
      chars[column] = cells[column * 2];
      attrs[column] = cells[column * 2 + 1];
    }
  }
}
