#include "schoolgen/random.h"

// Holds the state shared by draws that are given none.
uint32_t RandomState = 0;

namespace {
// Unsigned arithmetic wraps at 32 bits, which is the modulus of the step.
inline uint32_t NextRandomState() {
  RandomState = RandomState * RandomMultiplier + RandomIncrement;
  return RandomState;
}
}  // namespace

uint16_t RandomInt(uint16_t n) {
  uint64_t product = static_cast<uint64_t>(NextRandomState()) * n;
  return static_cast<uint16_t>(product >> 32);
}

double RandomFraction() {
  // 2^-32 is exact in a double and so is every 32-bit state, so the quotient is not rounded.
  return static_cast<double>(NextRandomState()) * 0x1p-32;
}
