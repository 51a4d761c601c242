// The console's output operations: the text attribute, the window, the whole screen as cells,
// and the writes of its two devices.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console_state.h"
#include "common/screen.h"

void SetForeground(int color);
void SetBackground(int color);
void Highlight();
void NormalText();
void ClearWindow();
void SetWindow(int x1, int y1, int x2, int y2);

// The whole screen as cells, for saving and restoring it around a message box.
void ReadTextScreen(TTextScreen& copy);
void WriteTextScreen(const TTextScreen& copy);

// The text console's own writes: at the cursor in the text attribute inside the window, by the
// console's rules; with no cells kept, the bytes go to the standard output as they are.
void ConsoleWrite(ConsoleState& console, std::string_view bytes);
void ConsoleWrite(std::string_view bytes);
// The console device's writes: at the cursor on the whole screen, each cell keeping its
// attribute.
void ConsoleDeviceWrite(ConsoleState& console, std::string_view bytes);
