// The count-down loop of a machine the test states, linked in place of the platform's: the
// calibrations count as fast a processor as the case needs, whatever this one's speed.
#pragma once

#include <cstdint>

// Passes the loop makes in one tick while it watches the tick; 0: the processor's own loop runs.
extern uint32_t StatedPassesPerTick;
// What the last busy wait (the loop watching the fixed byte) was asked to count: the loops per
// millisecond the caller keeps.
extern uint32_t LastBusyCount;
