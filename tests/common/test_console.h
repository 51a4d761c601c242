// The text console started over the fake terminal, and the console's channel routines reached
// through the run-time's slots, as the channels reach them.
#pragma once

#include <string_view>

#include "common/console.h"
#include "common/fake_terminal.h"

// Starts the console afresh (blank screen, whole-screen window, no keys queued); the machine's
// tick count is started once, and the calibration's division is made to fit.
void StartTestConsole(CodePage codePage);

// The console device's write, and the line inputs of the text console and the console device:
// the line and CR LF, at most `capacity` bytes, or -1 at the end of input.
void DeviceWrite(std::string_view bytes);
int ConsoleReadLine(char* buffer, int capacity);
int DeviceReadLine(char* buffer, int capacity);

// The console's cursor, 1-based, on the whole screen.
int CursorColumn();
int CursorRow();
