#include "delayguard/delay_guard.h"

void DelayGuardStart() {}
void GuardedDelay(uint16_t) {}
