// The console's state for the run, shared by its output half (console.cpp) and its input half
// (console_input.cpp). Nothing outside the console includes this.
#pragma once

#include <cstdint>

#include "common/console.h"
#include "common/console_model.h"
#include "platform/keys.h"

struct ConsoleState {
  ConsoleMode Mode = ConsoleMode::Batch;
  ScreenModel Model;
  KeyDecoder Decoder;
  bool HavePendingScanCode = false;
  uint8_t PendingScanCode = 0;
  char PreviousLine[MaxLineLength] = {};
  int PreviousLength = 0;
  bool SkipLineFeed = false;  // a CR ended the last line; an LF right after it belongs to it
  bool InputEnded = false;
  bool OutputIsTerminal = false;
  bool Stopped = false;
};

extern ConsoleState Console;

// Draws the model on the terminal now (before every wait and at the end).
void DrawNow();
// Starts the input half afresh.
void ResetConsoleInput();
