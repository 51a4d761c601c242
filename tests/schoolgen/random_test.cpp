/*
 * Checks the random source against a known sequence, at its extreme states and over long runs.
 * Each draw first moves the shared RandomState one step and then scales the new state:
 * RandomInt(n) gives state * n / 2^32 rounded down, RandomFraction gives state / 2^32. The tests
 * therefore set the state before drawing, directly or through PlaceState.
 */
#include "schoolgen/random.h"

#include <gtest/gtest.h>

#include "schoolgen/random_steps.h"

namespace {
constexpr uint16_t UsedRanges[] = {10, 12, 20, 28, 30, 31, 38, 55, 58, 9998};

TEST(RandomSource, ReferenceSequenceFromZero) {
  // The first two values show the step: 0 leads to the increment 1, and 1 leads to 134775813 + 1.
  // Later products wrap modulo 2^32.
  constexpr uint32_t Expected[] = {1,          134775814,  3698175007, 870078620,
                                   1172187917, 2884733762, 1368768587};
  RandomState = 0;
  for (uint32_t state : Expected) {
    RandomFraction();
    EXPECT_EQ(RandomState, state);
  }
}

// State 0 steps to 1, and 1 * n / 2^32 is below 1 for every 16-bit n.
TEST(RandomSource, FirstDrawOfARunIsZeroForEveryRange) {
  for (uint16_t n : UsedRanges) {
    RandomState = 0;
    EXPECT_EQ(RandomInt(n), 0) << "n = " << n;
  }
}

// The draws the first student of every run is made of.
TEST(RandomSource, KnownDrawsOfTheReferenceSequence) {
  RandomState = 0;
  EXPECT_EQ(RandomInt(55), 0);
  EXPECT_EQ(RandomFraction(), 134775814.0 / 4294967296.0);
  EXPECT_NEAR(RandomFraction(), 0.861, 0.001);
  // Made from 870078620: times 38 and divided by 2^32 it is about 7.70, so 7.
  EXPECT_EQ(RandomInt(38), 7);
  EXPECT_EQ(RandomInt(10), 2);
  EXPECT_EQ(RandomInt(10), 6);
  EXPECT_EQ(RandomInt(12), 3);
}

TEST(RandomSource, ExtremeStatesGiveTheEndsOfTheRange) {
  for (uint16_t n : {uint16_t{1}, uint16_t{38}, uint16_t{9998}, uint16_t{65535}}) {
    PlaceState(0xFFFFFFFFu, 1);
    // The largest state falls short of 2^32 by one, so the product falls just short of n: for 38
    // it is 37.99..., cut to 37. The state is placed again before each draw because a draw moves
    // it.
    EXPECT_EQ(RandomInt(n), n - 1) << "n = " << n;
    PlaceState(0, 1);
    EXPECT_EQ(RandomInt(n), 0) << "n = " << n;
  }
  PlaceState(0, 1);
  EXPECT_EQ(RandomFraction(), 0.0);
  PlaceState(0xFFFFFFFFu, 1);
  EXPECT_EQ(RandomFraction(), 4294967295.0 / 4294967296.0);
  EXPECT_LT(RandomFraction(), 1.0);
}

TEST(RandomSource, DrawsStayInRangeAndReachBothEnds) {
  RandomState = 0;
  for (uint16_t n : UsedRanges) {
    bool sawLowest = false;
    bool sawHighest = false;
    // Even for 9998, the widest range, each value is due about 20 times in 200000 draws.
    for (int draw = 0; draw < 200000; ++draw) {
      uint16_t value = RandomInt(n);
      ASSERT_LT(value, n);
      sawLowest |= value == 0;
      sawHighest |= value == n - 1;
    }
    EXPECT_TRUE(sawLowest && sawHighest) << "n = " << n;
  }
}

TEST(RandomSource, FractionIsTheStateOverTwoToThe32) {
  RandomState = 12345;
  for (int draw = 0; draw < 1000; ++draw) {
    double fraction = RandomFraction();
    // Exact comparison is sound: a double holds any 32-bit whole number, and scaling by a power of
    // two loses no bits.
    ASSERT_EQ(fraction * 4294967296.0, static_cast<double>(RandomState));
  }
}
// The state some steps on, taken at once, is the state those steps one by one reach, from
// every kind of start: zero, the reference sequence's, the largest.
template <int Steps>
void ExpectStepsAtOnce(uint32_t start) {
  // NextRandomState changes its argument in place, so a copy is stepped and the start is kept for
  // StateAfter.
  uint32_t stepped = start;
  for (int i = 0; i < Steps; ++i) NextRandomState(stepped);
  EXPECT_EQ(StateAfter<Steps>(start), stepped) << Steps << " steps from " << start;
}

TEST(RandomSource, StepsAtOnceReachTheStateOfStepsOneByOne) {
  for (uint32_t start : {0u, 1u, 134775814u, 2884733762u, 0x80000000u, 0xFFFFFFFFu}) {
    ExpectStepsAtOnce<1>(start);
    ExpectStepsAtOnce<2>(start);
    ExpectStepsAtOnce<3>(start);
    ExpectStepsAtOnce<4>(start);
    ExpectStepsAtOnce<5>(start);
    ExpectStepsAtOnce<10>(start);
  }
}
}  // namespace
