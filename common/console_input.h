// The keyboard side of the console: key waits, and the line inputs with their editing keys.
#pragma once

#include <cstdint>

#include "common/console_state.h"

// --- The programs' routine, over the run's one console (Console) ----------------------------

// Waits for a key with no echo; an extended key gives 0 and, at the next call, its scan code.
uint8_t GetKey();

// --- The console's own routines, over the ConsoleState they are given -----------------------

// Starts the input half afresh: no key or scan code waiting, no previous line.
void ResetConsoleInput(ConsoleState& console);
// A line of the device entered with the editing keys, echoed as that device writes; stores the
// line and CR LF (at most `capacity` bytes) and returns the count, or -1 at the end of input.
int ReadEditedLine(ConsoleState& console, const DeviceDescription& device, char* buffer,
                   int capacity);
