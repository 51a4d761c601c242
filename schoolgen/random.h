// The generator's one pseudo-random source: a 32-bit linear congruential generator that starts
// from the same state in every run, so the same answers always give the same file.
#pragma once

#include <cstdint>
#include <utility>

constexpr uint32_t RandomMultiplier = 134775813;  // 0x08088405
constexpr uint32_t RandomIncrement = 1;

// 0 at start; only the step of RandomInt and RandomFraction changes it.
extern uint32_t RandomState;

// Inline: a student takes eight to ten draws, each a few instructions. Each draw also comes in a
// form on a state that the caller holds: a run of draws on a local copy keeps the state in a
// register while bytes are stored between the draws (any byte stored could be the state's, as
// far as the compiler knows), and the caller stores it back once.
// Unsigned arithmetic wraps at 32 bits, which is the modulus of the step.
inline uint32_t NextRandomState(uint32_t& state) {
  state = state * RandomMultiplier + RandomIncrement;
  return state;
}
inline uint32_t NextRandomState() {
  return NextRandomState(RandomState);
}

// The state `Steps` steps on, in one multiply and add: a student's draws are each taken from
// the state they start from, so that none waits for the step before it.
template <int Steps>
inline uint32_t StateAfter(uint32_t state) {
  constexpr auto Step = [] {
    uint32_t multiplier = 1;
    uint32_t increment = 0;
    for (int i = 0; i < Steps; ++i) {
      multiplier *= RandomMultiplier;
      increment = increment * RandomMultiplier + RandomIncrement;
    }
    return std::pair{multiplier, increment};
  }();
  return state * Step.first + Step.second;
}

// floor(state * n / 2^32): 0 to n - 1, taken from the high bits of a state already stepped.
inline uint16_t IntOfState(uint32_t state, uint16_t n) {
  uint64_t product = static_cast<uint64_t>(state) * n;
  auto value = static_cast<uint16_t>(product >> 32);
  // Below n, since the state is below 2^32: said so, a table's range check on it folds away.
  if (value >= n) __builtin_unreachable();
  return value;
}

// state / 2^32 exactly, of a state already stepped: [0, 1) in multiples of 2^-32. 2^-32 is
// exact in a double and so is every 32-bit state, so the product is not rounded.
inline double FractionOfState(uint32_t state) {
  return static_cast<double>(state) * 0x1p-32;
}

// One step, then floor(state * n / 2^32).
inline uint16_t RandomInt(uint32_t& state, uint16_t n) {
  return IntOfState(NextRandomState(state), n);
}
inline uint16_t RandomInt(uint16_t n) {
  return RandomInt(RandomState, n);
}

// One step, then state / 2^32.
inline double RandomFraction(uint32_t& state) {
  return FractionOfState(NextRandomState(state));
}
inline double RandomFraction() {
  return RandomFraction(RandomState);
}
