// The console's devices as the run-time's channels reach them.
#pragma once

#include "common/console_state.h"

// Registers the console's devices with the run-time in one call, as the console's mode makes
// them.
void RegisterDevices(const ConsoleState& console);
