// The machine's measure of time: the count-down loop that every calibration and busy wait runs.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(CountDownLoop, StopsBelowZeroOrWhenTheWatchedByteChanges) {
  struct Case {
    uint32_t count;
    bool byteChanged;
    uint32_t left;
  };
  const Case cases[] = {
      {0, false, 0xFFFFFFFF},  // one pass
      {5, false, 0xFFFFFFFF},  // six passes, the last one below zero
      {5, true, 4},            // the first comparison stops it
      {0, true, 0xFFFFFFFF},   // below zero comes first
  };
  std::atomic<uint8_t> watched{7};
  for (const Case& c : cases) {
    uint8_t expected = c.byteChanged ? 8 : 7;
    EXPECT_EQ(CountDownLoop(c.count, watched, expected), c.left) << c.count;
  }
}
