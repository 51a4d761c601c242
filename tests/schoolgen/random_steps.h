// Walks the generator's random source backwards, so a test can place a chosen state at a
// chosen draw.
#pragma once

#include <cstdint>

#include "schoolgen/random.h"

// The multiplier's inverse modulo 2^32 by Newton's iteration; each round doubles the good bits.
constexpr uint32_t InverseMultiplier() {
  uint32_t inverse = RandomMultiplier;
  for (int round = 0; round < 5; ++round) inverse *= 2u - RandomMultiplier * inverse;
  return inverse;
}
static_assert(InverseMultiplier() * RandomMultiplier == 1u);

// The state `steps` draws before `state`.
constexpr uint32_t StateBefore(uint32_t state, int steps) {
  for (int i = 0; i < steps; ++i) state = (state - RandomIncrement) * InverseMultiplier();
  return state;
}

// Sets the source so that the draw `draw` from now (1 = the next one) is made from `state`.
inline void PlaceState(uint32_t state, int draw) {
  RandomState = StateBefore(state, draw);
}

// How many draws lead from one state to another, up to a limit; -1 if none within it.
inline int DrawsBetween(uint32_t from, uint32_t to, int limit = 8) {
  for (int steps = 0; steps <= limit; ++steps) {
    if (from == to) return steps;
    from = from * RandomMultiplier + RandomIncrement;
  }
  return -1;
}
