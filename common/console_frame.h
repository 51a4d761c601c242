// The console's view on the terminal: the cells brought up to date and drawn as one frame, at a
// bounded rate during output and at once before every wait and at the end. Each routine takes
// the ConsoleState it works on.
#pragma once

#include "common/console_state.h"

// The cells with every write put into them; everything but the text console's own writes
// reaches the cells through this.
ScreenModel& UpToDateModel(ConsoleState& console);
// Draws the cells on the terminal now, when there is one.
void DrawNow(ConsoleState& console);
// Draws them if the last frame is old enough; called after every change of the cells.
void DrawSoon(ConsoleState& console);
// Sets the terminal up for drawing (autowrap off, the keypad's keys as its description names
// them), with what undoes it, and draws the first frame; the last frame is drawn at the end,
// before the terminal is given back.
void StartFrames(ConsoleState& console);
