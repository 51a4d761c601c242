#include "common/console_model.h"

#include <cstring>

namespace {
constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t Backspace = 0x08;
constexpr uint8_t Bell = 0x07;

constexpr ConsoleWindow WholeScreen = {};

void FillCells(uint8_t* cells, int count, uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    cells[i * CellBytes] = BlankByte;
    cells[i * CellBytes + 1] = attr;
  }
}

// Moves the window's rows up by one and blanks its last row in `attr`.
void ScrollUp(ScreenModel& model, const ConsoleWindow& window, uint8_t attr) {
  bool wholeRows = window.Left == 0 && window.Right == ScreenColumns - 1;
  if (wholeRows && window.Top == 0 && window.Bottom == ScreenRows - 1) {
    model.FirstRow = (model.FirstRow + 1) % ScreenRows;
  } else {
    auto offset = static_cast<size_t>(window.Left * CellBytes);
    auto width = static_cast<size_t>((window.Right - window.Left + 1) * CellBytes);
    for (int row = window.Top; row < window.Bottom; ++row) {
      std::memcpy(ModelRow(model, row) + offset, ModelRow(model, row + 1) + offset, width);
    }
  }
  FillCells(ModelRow(model, window.Bottom) + window.Left * CellBytes,
            window.Right - window.Left + 1, attr);
}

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

uint8_t* CursorCell(ScreenModel& model) {
  return ModelRow(model, model.CursorRow) + model.CursorColumn * CellBytes;
}

// One writer for both kinds of output: `keepAttr` leaves each cell's attribute as it is and
// scrolls in the attribute of the cell under the cursor, as the console device does.
void WriteBytes(ScreenModel& model, std::string_view bytes, const ConsoleWindow& window,
                uint8_t attr, bool keepAttr) {
  KeepCursorInside(model, window);
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<uint8_t>(bytes[i]);
    switch (byte) {
      case CarriageReturn:
        model.CursorColumn = window.Left;
        continue;
      case LineFeed:
        LineDown(model, window, keepAttr ? CursorCell(model)[1] : attr);
        continue;
      case Backspace:
        if (model.CursorColumn > window.Left) --model.CursorColumn;
        continue;
      case Bell:
        continue;
      default:
        break;
    }
    uint8_t* cell = CursorCell(model);
    cell[0] = byte;
    if (!keepAttr) cell[1] = attr;
    if (model.CursorColumn < window.Right) {
      ++model.CursorColumn;
    } else {
      // A full row wraps at once, so the cursor never rests beyond the window.
      model.CursorColumn = window.Left;
      LineDown(model, window, keepAttr ? CursorCell(model)[1] : attr);
    }
  }
}

void EraseBack(ScreenModel& model, const ConsoleWindow& window, uint8_t attr, bool keepAttr) {
  KeepCursorInside(model, window);
  if (model.CursorColumn > window.Left) {
    --model.CursorColumn;
  } else if (model.CursorRow > window.Top) {
    --model.CursorRow;
    model.CursorColumn = window.Right;
  } else {
    return;
  }
  uint8_t* cell = CursorCell(model);
  cell[0] = BlankByte;
  if (!keepAttr) cell[1] = attr;
}
}  // namespace

void ModelReset(ScreenModel& model, uint8_t attr) {
  for (auto& row : model.Rows) FillCells(row, ScreenColumns, attr);
  model.FirstRow = 0;
  model.Window = WholeScreen;
  model.CursorColumn = 0;
  model.CursorRow = 0;
}

uint8_t* ModelRow(ScreenModel& model, int row) {
  return model.Rows[(model.FirstRow + row) % ScreenRows];
}

const uint8_t* ModelRow(const ScreenModel& model, int row) {
  return model.Rows[(model.FirstRow + row) % ScreenRows];
}

void ModelWrite(ScreenModel& model, std::string_view bytes, uint8_t attr) {
  WriteBytes(model, bytes, model.Window, attr, false);
}

void ModelDeviceWrite(ScreenModel& model, std::string_view bytes) {
  WriteBytes(model, bytes, WholeScreen, 0, true);
}

void ModelEraseBack(ScreenModel& model, uint8_t attr) {
  EraseBack(model, model.Window, attr, false);
}

void ModelDeviceEraseBack(ScreenModel& model) {
  EraseBack(model, WholeScreen, 0, true);
}

void ModelClearWindow(ScreenModel& model, uint8_t attr) {
  const ConsoleWindow& window = model.Window;
  for (int row = window.Top; row <= window.Bottom; ++row) {
    FillCells(ModelRow(model, row) + window.Left * CellBytes, window.Right - window.Left + 1, attr);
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
    std::memcpy(copy.Cells + row * RowBytes, ModelRow(model, row), RowBytes);
  }
}

void ModelCopyIn(ScreenModel& model, const TTextScreen& copy) {
  for (int row = 0; row < ScreenRows; ++row) {
    std::memcpy(ModelRow(model, row), copy.Cells + row * RowBytes, RowBytes);
  }
}
