// Keeps the console's start-up calibration from stopping a program on fast processors and
// offers a calibrated wait.
#pragma once

#include <cstdint>

void DelayGuardStart();
void GuardedDelay(uint16_t ms);
