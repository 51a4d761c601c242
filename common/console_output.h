// The console's output operations: the text attribute, the window, the whole screen as cells,
// and the writes of its two devices.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console_state.h"
#include "common/screen.h"

// --- The programs' routines, over the run's one console (Console) ---------------------------

// The foreground colour and the blink bit of the text attribute; the background stays. A colour
// of 0 to 15 is the foreground with no blinking; above 15, its low four bits blink (132:
// blinking red).
void SetForeground(int color);
void SetBackground(int color);
void Highlight();
void NormalText();
// Blanks the window in the text attribute and puts the cursor at its top-left corner. With no
// terminal there are no cells, and nothing is blanked. A pending break or termination is acted on
// first.
void ClearWindow();
// The window of the text console's writes, its corners 1-based and inclusive, and the cursor at
// its top-left corner. Ignored unless 1 <= x1 <= x2 <= 80 and 1 <= y1 <= y2 <= 25.
void SetWindow(int x1, int y1, int x2, int y2);

// The whole screen as cells, for saving and restoring it around a message box.
void ReadTextScreen(TTextScreen& copy);
void WriteTextScreen(const TTextScreen& copy);

// The text console's write, as ConsoleWrite below.
void ConsoleWrite(std::string_view bytes);

// --- The console's own routines, over the ConsoleState they are given -----------------------

// The text console's own writes: at the cursor in the text attribute inside the window, by the
// console's rules; with no cells kept, the bytes go to the standard output as they are.
void ConsoleWrite(ConsoleState& console, std::string_view bytes);
// The console device's writes: at the cursor on the whole screen, each cell keeping its
// attribute.
void ConsoleDeviceWrite(ConsoleState& console, std::string_view bytes);
