#include "common/console_delay.h"

#include <atomic>

#include "common/console.h"
#include "platform/machine.h"

namespace {
uint16_t LoopsPerMsOfConsole = 0;

// One pass: a decrement and a byte comparison; stops below zero or when the byte changes.
[[gnu::noinline]] uint32_t PauseLoop(uint32_t count, const std::atomic<uint8_t>& watched,
                                     uint8_t expected) {
  for (;;) {
    if (count-- == 0) return count;
    if (watched.load(std::memory_order_relaxed) != expected) return count;
  }
}

uint8_t AwaitTickEdge() {
  uint8_t start = TickLowByte.load(std::memory_order_relaxed);
  uint8_t now;
  do {
    now = TickLowByte.load(std::memory_order_relaxed);
  } while (now == start);
  return now;
}
}  // namespace

void CalibrateConsoleDelay() {
  uint8_t expected = AwaitTickEdge();
  uint32_t passes = ~PauseLoop(0xFFFFFFFF, TickLowByte, expected);
  TRegisters registers{};
  registers.DX = static_cast<uint16_t>(passes >> 16);
  registers.AX = static_cast<uint16_t>(passes);
  registers.CX = static_cast<uint16_t>(TickMs);
  DivideDxAxByCx(registers);
  LoopsPerMsOfConsole = registers.AX;
}

uint16_t ConsoleLoopsPerMs() {
  return LoopsPerMsOfConsole;
}

void PauseMs(uint16_t ms) {
  for (; ms > 0; --ms)
    PauseLoop(LoopsPerMsOfConsole, FixedByte, FixedByte.load(std::memory_order_relaxed));
}
