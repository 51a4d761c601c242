// The console's timing: the start-up calibration of its busy pause, and the pause.
#pragma once

#include <cstdint>

// Counts the passes of the console's pause loop in one timer tick and divides them by 55 with
// the machine's 16-bit division; a count too large for it raises the divide fault.
void CalibrateConsoleDelay();
// Busy pause calibrated at start; 0 returns at once.
void PauseMs(uint16_t ms);
