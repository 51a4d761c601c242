// The console's state for the run, shared by its output half (console.cpp) and its input half
// (console_input.cpp). Nothing outside the console includes this.
#pragma once

#include <cstdint>

#include "common/console.h"
#include "common/console_model.h"
#include "common/keys.h"

struct ConsoleState {
  ConsoleMode Mode = ConsoleMode::Batch;
  ScreenModel Model;  // reached through UpToDateModel()
  KeyDecoder Decoder;
  bool HavePendingScanCode = false;
  uint8_t PendingScanCode = 0;
  char PreviousLine[MaxLineLength] = {};
  int PreviousLength = 0;
  bool SkipLineFeed = false;  // a CR ended the last line; an LF right after it belongs to it
  bool InputEnded = false;
  bool OutputIsTerminal = false;
  bool TypedLinesShown = false;  // with no terminal to drive: the typing terminal echoed them
};

extern ConsoleState Console;

// The cells with every write put into them; everything but the console's own text writes
// reaches the cells through this.
ScreenModel& UpToDateModel();
// Draws the model on the terminal now (before every wait and at the end).
void DrawNow();
// Starts the input half afresh.
void ResetConsoleInput();
// The line inputs of the text console and of the console device, with their editing keys: store
// the line and CR LF, return the byte count, or -1 at the end of input.
int TextConsoleReadLine(char* buffer, int capacity);
int ConsoleDeviceReadLine(char* buffer, int capacity);
