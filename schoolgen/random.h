// The generator's one pseudo-random source: a 32-bit linear congruential generator that starts
// from the same state in every run, so the same answers always give the same file.
#pragma once

#include <cstdint>

constexpr uint32_t RandomMultiplier = 134775813;  // 0x08088405
constexpr uint32_t RandomIncrement = 1;

// 0 at start; only the step of RandomInt and RandomFraction changes it.
extern uint32_t RandomState;

// One step, then floor(state * n / 2^32): 0 to n - 1, taken from the high bits of the state.
uint16_t RandomInt(uint16_t n);
// One step, then state / 2^32 exactly: [0, 1) in multiples of 2^-32.
double RandomFraction();
