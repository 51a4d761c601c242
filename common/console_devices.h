// The console's devices as the run-time's channels reach them. The registration takes the
// ConsoleState whose mode makes them; the slots it fills know no console but the run's.
#pragma once

#include "common/console_state.h"

// Registers the console's devices with the run-time in one call, as the console's mode makes
// them.
void RegisterDevices(const ConsoleState& console);
