// The console as one object: everything it keeps for the run, in one record that its output,
// input, frame and start-up reach by reference. Nothing outside the console includes this
// but its tests.
#pragma once

#include <cstdint>

#include "common/console_model.h"
#include "common/console_pending.h"
#include "common/keys.h"
#include "common/line_editor.h"
#include "common/render.h"
#include "platform/line_end.h"

// How the console shows itself, decided once at start: a terminal drawn from the cells, or no
// terminal, the screen being the standard output (no cells kept).
enum class ConsoleMode : uint8_t { Terminal, Batch };

// When the terminal was last drawn; during a burst of output the clock is read only every few
// writes.
struct FrameClock {
  int64_t LastFrameMs = 0;
  unsigned WritesSinceLook = 0;
};

struct ConsoleState {
  ConsoleMode Mode = ConsoleMode::Batch;  // read through KeepsCells, the one test of it
  ScreenModel Model;                      // the cells; read through UpToDateModel
  PendingText Pending;                    // text console writes not yet put into the cells
  RenderShadow Shadow;                    // what the terminal shows
  char Frame[FrameBufferSize];            // the bytes of one frame, sent with one write
  FrameClock Clock;                       // the bounded rate of drawing
  LineEditor Editor;                      // the line being entered
  KeyDecoder Decoder;                     // the terminal's bytes as keys, with its key table
  uint8_t TextAttr = 0x07;                // the attribute of the text console's writes
  uint8_t StartupAttr = 0x07;             // the terminal's own colours, which cannot be read back
  bool HavePendingScanCode = false;       // an extended key gave its 0; its scan code is next
  uint8_t PendingScanCode = 0;            // that scan code
  char PreviousLine[MaxLineLength] = {};  // the last line entered, for the recall keys
  int PreviousLength = 0;                 // its length
  LineEndFold LineEnd;                    // the standard input's lines end at CR, LF or CR LF
  bool InputEnded = false;                // the standard input has ended
  bool OutputIsTerminal = false;          // the standard output is the terminal drawn on
  bool TypedLinesShown = false;  // with no terminal to drive: the typing terminal echoed them
  uint16_t LoopsPerMs = 0;       // PauseMs's passes of the count-down loop a millisecond
};

// The run's console.
inline ConsoleState Console;

// The one test of the mode: with a terminal the console keeps cells and draws them; without
// one the screen is the standard output and there is no keyboard to wait for.
inline bool KeepsCells(const ConsoleState& console) {
  return console.Mode == ConsoleMode::Terminal;
}
