#include "common/console_delay.h"

#include <atomic>

#include "platform/machine.h"

// Counts from the edge the delay guard's calibration ended on while its tick still runs.
void CalibrateConsoleDelay(ConsoleState& console) {
  uint8_t expected = TickEdgeToCountFrom();
  uint32_t passes = ~CountDownLoop(0xFFFFFFFF, Machine.TickLowByte, expected);
  TRegisters registers{};
  registers.DX = static_cast<uint16_t>(passes >> 16);
  registers.AX = static_cast<uint16_t>(passes);
  registers.CX = static_cast<uint16_t>(TickMs);
  DivideDxAxByCx(registers);
  console.LoopsPerMs = registers.AX;
}

void PauseMs(uint16_t ms) {
  uint16_t loops = Console.LoopsPerMs;
  for (; ms > 0; --ms)
    CountDownLoop(loops, Machine.FixedByte, Machine.FixedByte.load(std::memory_order_relaxed));
}
