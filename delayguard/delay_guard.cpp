#include "delayguard/delay_guard.h"

#include "delayguard/delay_guard_steps.h"
#include "runtime/io_error.h"
#include "runtime/run_end.h"

uint32_t LoopsPerMs = 0;
DivideHandler PrevDivideHandler = nullptr;

namespace {
constexpr uint32_t CalibrationStart = 0xFFFFFFE4;  // -28: adds 27 passes to the measured count

// Counts the passes of one whole tick, from one tick edge to the next, and notes the edge it
// ended on, where the console's calibration can start counting at once.
void Calibrate() {
  uint8_t expected = WaitForTickEdge();
  uint32_t left = CountDown(CalibrationStart, Machine.TickLowByte, expected);
  if (left != 0xFFFFFFFF) NoteTickEdge();
  LoopsPerMs = LoopsFromCount(~left);
}

bool IsConsoleDivision(const uint8_t* instruction) {
  return instruction[0] == DivideDxAxByCxBytes[0] && instruction[1] == DivideDxAxByCxBytes[1];
}

void HandOn(TDivideFault& fault) {
  DivideHandler previous = PrevDivideHandler;
  if (previous == nullptr) RunTimeErrorAt(RunTimeCode::DivisionByZero, fault.Location);
  previous(fault);
}
}  // namespace

uint32_t CountDown(uint32_t count, const std::atomic<uint8_t>& watched, uint8_t expected) {
  return CountDownLoop(count, watched, expected);
}

uint32_t LoopsFromCount(uint32_t count) {
  uint32_t high = count >> 16;
  uint32_t low = count & 0xFFFF;
  uint32_t quotientHigh = high / TickMs;
  uint32_t quotientLow = ((high % TickMs) << 16 | low) / TickMs;
  return quotientHigh << 16 | quotientLow;
}

uint16_t BusyPhase(uint16_t ms, const std::atomic<uint8_t>& watched) {
  uint8_t noted = watched.load(std::memory_order_relaxed);
  for (;;) {
    CountDown(LoopsPerMs, Machine.FixedByte, Machine.FixedByte.load(std::memory_order_relaxed));
    // The millisecond in which the clock moved is not counted off.
    if (watched.load(std::memory_order_relaxed) != noted && ms >= YieldThresholdMs) return ms;
    if (--ms == 0) return 0;
  }
}

uint16_t YieldPhase(uint16_t ms) {
  uint32_t last = ReadTickCount();
  for (;;) {
    if (!ReleaseTimeSlice()) return ms;
    uint32_t now = ReadTickCount();
    uint32_t elapsed = now < last ? now : now - last;  // back to 0 at midnight
    last = now;
    if (elapsed > MaxElapsedTicks) return 0;
    uint32_t elapsedMs = elapsed * TickMs;
    if (elapsedMs >= ms) return 0;
    ms = static_cast<uint16_t>(ms - elapsedMs);
    if (ms < YieldThresholdMs) return ms;
  }
}

void GuardedDelay(uint16_t ms) {
  if (LoopsPerMs == 0) {
    Calibrate();
    if (ms <= CalibrationMs) return;
    ms = static_cast<uint16_t>(ms - CalibrationMs);
  }
  if (ms == 0) return;
  // Only a 32-bit processor may watch the clock; the others count milliseconds blind.
  const std::atomic<uint8_t>& watched =
      Machine.ProcessorClass == 2 ? Machine.TickLowByte : Machine.FixedByte;
  ms = BusyPhase(ms, watched);
  if (ms == 0) return;
  ms = YieldPhase(ms);
  if (ms != 0) BusyPhase(ms, Machine.FixedByte);
}

void DivideFaultHandler(TDivideFault& fault) {
  if (!IsConsoleDivision(fault.Instruction)) {
    HandOn(fault);
    return;
  }
  // Acts once: the trap goes back before the division runs again.
  SetDivideTrap(PrevDivideHandler);
  PrevDivideHandler = nullptr;
  // A high word below the divisor makes the quotient fit 16 bits.
  fault.Registers.DX = static_cast<uint16_t>(fault.Registers.CX - 1);
}

void DelayGuardStart() {
  PrevDivideHandler = GetDivideTrap();
  SetDivideTrap(DivideFaultHandler);
  GuardedDelay(1);
}
