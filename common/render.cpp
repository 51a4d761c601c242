/*
 * Turns the difference between the screen model and the shadow of the terminal into bytes in the
 * caller's buffer; nothing is sent from here. RenderForget marks the shadow as out of date, the
 * next RenderFrame clears and redraws, and later frames carry only the cells that differ. The
 * helpers note in the shadow each position, attribute and cell they emit, so neighbouring cells of
 * one attribute cost little more than their glyphs. The shadow thus runs ahead of the terminal
 * until the bytes are sent; if sending fails, RenderForget must come before the next frame.
 */
#include "common/render.h"

#include <cstring>

#include "platform/codepage.h"
#include "runtime/number_text.h"

namespace {
constexpr uint8_t DefaultAttr = 0x07;
// At most 8 bytes of cursor position (row 25, column 80), 12 of colours and 3 of glyph make 23;
// the first cell drawn also hides the cursor, 6 more.
constexpr int MaxCellBytes = 32;
// CGA colour numbers (blue 1, red 4) to ECMA-48's (red 1, blue 4).
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct FrameWriter {
  char* Out;
  int Capacity;
  int Length = 0;
};

// Bytes that do not fit are left out whole, so no sequence is cut in half. The callers update the
// shadow all the same, which is why RenderFrame checks for room before it draws a cell.
void AppendToFrame(FrameWriter& frame, std::string_view bytes) {
  if (frame.Length + static_cast<int>(bytes.size()) > frame.Capacity) return;
  std::memcpy(frame.Out + frame.Length, bytes.data(), bytes.size());
  frame.Length += static_cast<int>(bytes.size());
}

// The decimal digits of a value at `out`; their count.
int PutDecimal(int value, char* out) {
  char digits[WholeNumberDigits];
  std::string_view text = WholeNumberText(value, digits);
  std::memcpy(out, text.data(), text.size());
  return static_cast<int>(text.size());
}

void PutCursorPosition(FrameWriter& frame, int row, int column) {
  char sequence[16] = "\x1b[";
  int length = 2;
  length += PutDecimal(row + 1, sequence + length);
  sequence[length++] = ';';
  length += PutDecimal(column + 1, sequence + length);
  sequence[length++] = 'H';
  AppendToFrame(frame, std::string_view(sequence, static_cast<size_t>(length)));
}

// An unknown position is -1, which equals no real row or column, so the move is then always sent.
void MoveCursor(FrameWriter& frame, RenderShadow& shadow, int row, int column) {
  if (shadow.CursorRow == row && shadow.CursorColumn == column) return;
  PutCursorPosition(frame, row, column);
  shadow.CursorRow = row;
  shadow.CursorColumn = column;
}

void PutAttr(FrameWriter& frame, RenderShadow& shadow, uint8_t attr) {
  if (shadow.Attr == attr) return;
  char sequence[24];
  int length = FormatSgr(attr, sequence);
  AppendToFrame(frame, std::string_view(sequence, static_cast<size_t>(length)));
  shadow.Attr = attr;
}

void ClearTerminal(FrameWriter& frame, RenderShadow& shadow) {
  // Colours go first, because many terminals erase in the current background colour.
  AppendToFrame(frame, Sequence::DefaultColours);
  AppendToFrame(frame, Sequence::EraseDisplay);
  std::memset(shadow.Chars, BlankByte, sizeof shadow.Chars);
  std::memset(shadow.Attrs, DefaultAttr, sizeof shadow.Attrs);
  shadow.Attr = DefaultAttr;
  shadow.CursorRow = shadow.CursorColumn = -1;
  shadow.MustClear = false;
}

int VisibleRows(const RenderShadow& shadow) {
  return shadow.TerminalRows < ScreenRows ? shadow.TerminalRows : ScreenRows;
}

int VisibleColumns(const RenderShadow& shadow) {
  return shadow.TerminalColumns < ScreenColumns ? shadow.TerminalColumns : ScreenColumns;
}

void DrawCell(FrameWriter& frame, RenderShadow& shadow, int row, int column, uint8_t byte,
              uint8_t attr) {
  MoveCursor(frame, shadow, row, column);
  PutAttr(frame, shadow, attr);
  std::string_view glyph = GlyphOf(byte);
  AppendToFrame(frame, glyph);
  shadow.Chars[row][column] = byte;
  shadow.Attrs[row][column] = attr;
  // With autowrap off the last column holds the cursor; a symbol that a terminal may draw wide
  // leaves its position in doubt. Either way the next cell places the cursor itself.
  bool placeKnown = column + 1 < shadow.TerminalColumns && glyph.size() < 3;
  shadow.CursorColumn = placeKnown ? column + 1 : -1;
}

// The model's cursor, kept inside a terminal smaller than the screen.
void PlaceCursor(FrameWriter& frame, RenderShadow& shadow, const ScreenModel& model) {
  int row = model.CursorRow < VisibleRows(shadow) ? model.CursorRow : VisibleRows(shadow) - 1;
  int column =
      model.CursorColumn < VisibleColumns(shadow) ? model.CursorColumn : VisibleColumns(shadow) - 1;
  MoveCursor(frame, shadow, row, column);
}

// Only characters count, with 0 taken as blank: a row of coloured spaces is empty. An empty screen
// gives -1, so RenderFinish starts from row 0.
int LastRowWithText(const ScreenModel& model) {
  for (int row = ScreenRows - 1; row >= 0; --row) {
    const uint8_t* chars = ModelChars(model, row);
    for (int column = 0; column < ScreenColumns; ++column) {
      if (chars[column] != BlankByte && chars[column] != 0) return row;
    }
  }
  return -1;
}
}  // namespace

// Writes no terminating zero; `out` needs room for 12 bytes. Attribute 0x9E gives ESC[0;5;93;44m:
// blink, foreground 14 as 90 + 3, background 1 as 40 + 4. The leading 0 switches off a blink left
// by the attribute before.
int FormatSgr(uint8_t attr, char* out) {
  if (attr == DefaultAttr) {
    std::memcpy(out, Sequence::DefaultColours.data(), Sequence::DefaultColours.size());
    return static_cast<int>(Sequence::DefaultColours.size());
  }
  int length = 0;
  auto put = [&](std::string_view text) {
    std::memcpy(out + length, text.data(), text.size());
    length += static_cast<int>(text.size());
  };
  put("\x1b[0;");
  if ((attr & 0x80) != 0) put("5;");
  int foreground = attr & 0x0F;
  int foregroundCode = (foreground < 8 ? 30 : 90) + AnsiColour[foreground & 7];
  length += PutDecimal(foregroundCode, out + length);
  put(";");
  length += PutDecimal(40 + AnsiColour[(attr >> 4) & 7], out + length);
  put("m");
  return length;
}

// A size of zero or less counts as unknown and becomes 25 rows or 80 columns.
void RenderForget(RenderShadow& shadow, int terminalRows, int terminalColumns) {
  shadow.TerminalRows = terminalRows > 0 ? terminalRows : ScreenRows;
  shadow.TerminalColumns = terminalColumns > 0 ? terminalColumns : ScreenColumns;
  shadow.MustClear = true;
}

int RenderFrame(RenderShadow& shadow, const ScreenModel& model, char* out, int capacity) {
  FrameWriter frame{out, capacity};
  if (shadow.MustClear) ClearTerminal(frame, shadow);
  bool hidden = false;
  for (int row = 0; row < VisibleRows(shadow); ++row) {
    const uint8_t* chars = ModelChars(model, row);
    const uint8_t* attrs = ModelAttrs(model, row);
    for (int column = 0; column < VisibleColumns(shadow); ++column) {
      if (chars[column] == shadow.Chars[row][column] &&
          attrs[column] == shadow.Attrs[row][column]) {
        continue;
      }
      // Cells not reached still differ from the shadow, so the next call carries on with them.
      if (frame.Length + MaxCellBytes > capacity) return frame.Length;
      // Hidden only once a cell is drawn, so a mere cursor move sends just its position and an
      // unchanged screen sends nothing.
      if (!hidden) {
        AppendToFrame(frame, Sequence::HideCursor);
        hidden = true;
      }
      DrawCell(frame, shadow, row, column, chars[column], attrs[column]);
    }
  }
  PlaceCursor(frame, shadow, model);
  if (hidden) AppendToFrame(frame, Sequence::ShowCursor);
  return frame.Length;
}

int RenderFinish(RenderShadow& shadow, const ScreenModel& model, char* out, int capacity) {
  FrameWriter frame{out, capacity};
  PutAttr(frame, shadow, DefaultAttr);
  int below = LastRowWithText(model) + 1;
  // With text on row 24, a 30-row terminal has row 25 free for the cursor; a 25-row one does not,
  // and the new line scrolls it up by one.
  if (below < shadow.TerminalRows) {
    MoveCursor(frame, shadow, below, 0);
  } else {
    MoveCursor(frame, shadow, shadow.TerminalRows - 1, 0);
    AppendToFrame(frame, Sequence::NewLine);
    shadow.CursorColumn = shadow.CursorRow = -1;
  }
  return frame.Length;
}
