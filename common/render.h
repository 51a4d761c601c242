// Draws the console's cells on the terminal by difference against a shadow of what the terminal
// shows. Every sequence sent to the terminal is one of these (ECMA-48 names):
//
//   CUP      ESC [ row ; column H   cursor to a 1-based position
//   ED       ESC [ 2 J              erase the whole display
//   SGR      ESC [ ... m            colours and blink: 0 default, 5 blink, 30-37 and 90-97
//                                   foreground, 40-47 background
//   DECTCEM  ESC [ ? 25 l / h       hide / show the cursor
//   DECAWM   ESC [ ? 7 l / h        autowrap off / on, so the last column never scrolls
//
// plus CR LF once at the end, to leave the cursor on a fresh line. The console also has the
// terminal description's own keypad strings sent (smkx at start and after a stop, rmkx at a stop
// and at the end, both kept and written by the terminal module), so that the keys arrive as that
// description names them.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console_model.h"

namespace Sequence {
constexpr std::string_view DefaultColours = "\x1b[0m";  // SGR 0
constexpr std::string_view EraseDisplay = "\x1b[2J";    // ED 2
constexpr std::string_view HideCursor = "\x1b[?25l";    // DECTCEM reset
constexpr std::string_view ShowCursor = "\x1b[?25h";    // DECTCEM set
constexpr std::string_view AutowrapOff = "\x1b[?7l";    // DECAWM reset
constexpr std::string_view AutowrapOn = "\x1b[?7h";     // DECAWM set
constexpr std::string_view NewLine = "\r\n";
}  // namespace Sequence

// The longest a cell can need (CUP, SGR with blink and both colours, a three-byte glyph) for
// every cell, plus the frame's own start and end.
constexpr int FrameBufferSize = ScreenRows * ScreenColumns * 32 + 256;

struct RenderShadow {
  uint8_t Chars[ScreenRows][ScreenColumns];
  uint8_t Attrs[ScreenRows][ScreenColumns];
  int TerminalRows = ScreenRows;
  int TerminalColumns = ScreenColumns;
  int CursorColumn = -1;  // the terminal's cursor, 0-based; -1 when not known
  int CursorRow = -1;
  int Attr = -1;  // the attribute the terminal draws in; -1 when not known
  bool MustClear = true;
};

// What the terminal shows is unknown (start, resize, failed write): the next frame clears the
// terminal and draws every cell.
void RenderForget(RenderShadow& shadow, int terminalRows, int terminalColumns);
// The bytes that bring the terminal from the shadow to the model; the shadow then matches.
// Returns the count, 0 when nothing changed.
int RenderFrame(RenderShadow& shadow, const ScreenModel& model, char* out, int capacity);
// The last bytes of a run: default colours, the cursor shown at the start of the line below the
// last row with text on it.
int RenderFinish(RenderShadow& shadow, const ScreenModel& model, char* out, int capacity);
// The SGR sequence that draws in a console attribute.
int FormatSgr(uint8_t attr, char* out);
