#include "common/console_delay.h"

#include <atomic>

#include "platform/machine.h"

namespace {
uint16_t LoopsPerMsOfConsole = 0;
}  // namespace

// Counts from the edge the delay guard's calibration ended on while its tick still runs.
void CalibrateConsoleDelay() {
  uint8_t expected = TickEdgeToCountFrom();
  uint32_t passes = ~CountDownLoop(0xFFFFFFFF, TickLowByte, expected);
  TRegisters registers{};
  registers.DX = static_cast<uint16_t>(passes >> 16);
  registers.AX = static_cast<uint16_t>(passes);
  registers.CX = static_cast<uint16_t>(TickMs);
  DivideDxAxByCx(registers);
  LoopsPerMsOfConsole = registers.AX;
}

void PauseMs(uint16_t ms) {
  for (; ms > 0; --ms)
    CountDownLoop(LoopsPerMsOfConsole, FixedByte, FixedByte.load(std::memory_order_relaxed));
}
