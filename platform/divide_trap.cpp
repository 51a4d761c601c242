// The divide-fault trap and the one division that can raise it.
#include "platform/machine.h"

#include <csignal>
#include <cstdlib>

namespace {
DivideHandler DivideTrap = nullptr;

bool QuotientFits(const TRegisters& registers) {
  if (registers.CX == 0) return false;
  uint32_t dividend = static_cast<uint32_t>(registers.DX) << 16 | registers.AX;
  return dividend / registers.CX <= 0xFFFF;
}

void EnterDivideTrap(TRegisters& registers, const void* location) {
  DivideHandler handler = DivideTrap;
  if (handler == nullptr) {
    // Through whatever handler SIGFPE has (the terminal's puts the terminal back first).
    raise(SIGFPE);
    abort();
  }
  TDivideFault fault{registers, DivideDxAxByCxBytes, location};
  handler(fault);
  registers = fault.Registers;
}
}  // namespace

DivideHandler GetDivideTrap() {
  return DivideTrap;
}

void SetDivideTrap(DivideHandler handler) {
  DivideTrap = handler;
}

[[gnu::noinline]] void DivideDxAxByCx(TRegisters& registers) {
  const void* location = __builtin_return_address(0);
  while (!QuotientFits(registers)) EnterDivideTrap(registers, location);
  uint32_t dividend = static_cast<uint32_t>(registers.DX) << 16 | registers.AX;
  registers.AX = static_cast<uint16_t>(dividend / registers.CX);
  registers.DX = static_cast<uint16_t>(dividend % registers.CX);
}
