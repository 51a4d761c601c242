#include "start/stated_machine.h"

#include "platform/machine.h"

uint32_t StatedPassesPerTick = 0;
uint32_t LastBusyCount = 0;

uint32_t CountDownLoop(uint32_t count, const std::atomic<uint8_t>& watched, uint8_t expected) {
  if (&watched == &Machine.FixedByte) LastBusyCount = count;
  // The tick moves after the stated passes: the last of them sees the byte changed.
  if (StatedPassesPerTick != 0 && &watched == &Machine.TickLowByte && count >= StatedPassesPerTick)
    return count - StatedPassesPerTick;
  for (;;) {
    if (count-- == 0) return count;
    if (watched.load(std::memory_order_relaxed) != expected) return count;
  }
}
