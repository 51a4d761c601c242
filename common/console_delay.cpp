#include "common/console_delay.h"

#include "common/console.h"

void CalibrateConsoleDelay() {}
void PauseMs(uint16_t) {}
