#include "platform/machine.h"

// Not inlined, so that every caller runs the same machine code; the atomic load keeps the
// compiler from folding the loop away.
[[gnu::noinline]] uint32_t CountDownLoop(uint32_t count, const std::atomic<uint8_t>& watched,
                                         uint8_t expected) {
  for (;;) {
    if (count-- == 0) return count;
    if (watched.load(std::memory_order_relaxed) != expected) return count;
  }
}
