// The console's timing: the start-up calibration of its busy pause, and the pause.
#pragma once

#include <cstdint>

#include "common/console_state.h"

// --- The programs' routine, over the run's one console (Console) ----------------------------

// Busy pause calibrated at start; 0 returns at once.
void PauseMs(uint16_t ms);

// --- The console's own routine, over the ConsoleState it is given ---------------------------

// Counts the passes of the console's pause loop in one timer tick and divides them by 55 with
// the machine's 16-bit division into the console's LoopsPerMs; a count too large for it raises
// the divide fault.
void CalibrateConsoleDelay(ConsoleState& console);
