// The 80 x 25 colour text console that both programs write to and read from. The cells of
// TextScreen are the truth; the terminal, when there is one, is a view drawn from them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/codepage.h"

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// One cell: the character byte, then its attribute byte (bits 0-3 foreground, 4-6 background,
// 7 blink), row after row from the top-left cell: 4000 bytes.
struct TTextScreen {
  uint8_t Cells[ScreenRows * ScreenColumns * 2];
};

extern uint8_t TextAttr;
extern uint8_t StartupAttr;

// Decides once whether there is a terminal, reads StartupAttr, calibrates PauseMs, registers the
// console's devices with the run-time in one call (the text console, the console device, the
// standard output when it leads to the terminal, the glyph writer for terminals it does not
// draw), and binds the standard channels to the text console. With a terminal it
// registers the drawing of the last frame as an undo step, so the end sequence draws it before
// the terminal is given back.
void ConsoleStart(CodePage codePage);

void SetForeground(int color);
void SetBackground(int color);
void Highlight();
void NormalText();
void ClearWindow();
void SetWindow(int x1, int y1, int x2, int y2);
// Waits for a key with no echo; an extended key gives 0 and, at the next call, its scan code.
uint8_t GetKey();
// Busy pause calibrated at start; 0 returns at once.
void PauseMs(uint16_t ms);

// The whole screen as cells, for saving and restoring it around a message box.
void ReadTextScreen(TTextScreen& copy);
void WriteTextScreen(const TTextScreen& copy);
// The cursor, 1-based, relative to the screen.
int CursorColumn();
int CursorRow();

// The text console's own writes: at the cursor in TextAttr inside the window, by the console's
// rules (CR, LF with scrolling, BS, wrap of a full row).
void ConsoleWrite(std::string_view bytes);

// How the console shows itself, decided once at start: a terminal drawn from the cells, or no
// terminal, the screen being the standard output (no cells kept).
enum class ConsoleMode : uint8_t { Terminal, Batch };
