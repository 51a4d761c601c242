/*
 * Drives the delay guard's steps and whole waits against a fake clock and host, so that each
 * expected count of yields and busy milliseconds can be worked out by hand. A case sets the clock
 * and the globals, calls the guard, then reads what the fakes counted: a yield reaches
 * ScriptedYield, which moves the ticks and adds to Host.Yields, and the count-down loop adds to
 * BusyMilliseconds. LoopsPerMs, PrevDivideHandler and the trap outlive a test, so the fixture
 * resets them around its cases. The two death tests need no such care, as their faults end a child
 * process.
 */
#include "delayguard/delay_guard_steps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "delayguard/delay_guard.h"
#include "delayguard/fake_machine.h"
#include "runtime/run_start.h"

namespace {
// The time-slice hook's view of the host: whether it can yield, how often it was asked, and
// the tick readings the clock shows after each yield.
struct THost {
  bool Supported = true;
  int Yields = 0;
  // Left empty, the hook moves no ticks itself; on a running clock the fake machine then adds one
  // tick after each supported yield.
  std::vector<uint32_t> Readings;
  bool RanOut = false;
};
THost Host;

bool ScriptedYield() {
  // Yields is both the number of calls so far and the index of the next reading, so it goes up
  // only after the reading is used.
  if (Host.Yields < static_cast<int>(Host.Readings.size())) {
    FakeMachineSetTicks(Host.Readings[static_cast<size_t>(Host.Yields)]);
  } else if (!Host.Readings.empty()) {
    // A wait that outlives its script would spin for ever; end it instead.
    Host.RanOut = true;
    // A jump beyond the longest gap that is still counted ends the wait, as the 1192-tick case
    // below shows.
    FakeMachineSetTicks(ReadTickCount() + MaxElapsedTicks + 1);
  }
  ++Host.Yields;
  return Host.Supported;
}

// Ticks by hand, a scripted host, and the module's state put back afterwards.
class DelayGuardTest : public ::testing::Test {
 protected:
  static constexpr uint32_t PresetLoops = 50000;
  // A tick of a machine whose calibration finds 1000 loops a millisecond: the count of one tick
  // with the 27 passes that the calibration's start adds is 55 ms of them.
  static constexpr uint32_t ThousandLoopsTick = 55 * 1000 - 27;

  void SetUp() override {
    savedTrap_ = GetDivideTrap();
    savedClass_ = Machine.ProcessorClass;
    FakeMachineSetTicks(1000);
    Host = THost{};
    FakeMachineOnTimeSlice(ScriptedYield);
    FakeMachineRunClock(0);
    Machine.ProcessorClass = 2;
    // Zero means not yet calibrated: the first GuardedDelay of a case then calibrates unless the
    // case presets a value.
    LoopsPerMs = 0;
    PrevDivideHandler = nullptr;
  }
  void TearDown() override {
    FakeMachineOnTimeSlice(nullptr);
    FakeMachineRunClock(0);
    SetDivideTrap(savedTrap_);
    Machine.ProcessorClass = savedClass_;
    LoopsPerMs = 0;
    PrevDivideHandler = nullptr;
  }

 private:
  DivideHandler savedTrap_ = nullptr;
  uint8_t savedClass_ = 0;
};

}  // namespace

TEST(LoopsFromCount, EqualsTheCountDividedBy55) {
  // 0x37 is 55, so 0x00370000 (3604480) is 55 * 65536, the first count whose quotient needs more
  // than 16 bits; 3604479 still gives 65535.
  const uint32_t counts[] = {0,          27,         54,         55,         56,
                             3604479,    3604480,    0x0036FFFF, 0x00370000, 0x12345678,
                             0xFFFF0000, 0xFFFFFFC8, 0xFFFFFFFF};
  for (uint32_t count : counts) EXPECT_EQ(LoopsFromCount(count), count / 55) << count;
}

TEST_F(DelayGuardTest, FirstCallCalibratesAndCountsItAs83Ms) {
  struct Case {
    uint16_t ms;
    uint32_t busyAfterCalibration;
  };
  const Case cases[] = {{1, 0}, {83, 0}, {84, 1}, {90, 7}};
  FakeMachineRunClock(ThousandLoopsTick);
  for (const Case& c : cases) {
    // Without this only the first case would calibrate, and the others would wait their full time
    // busy.
    LoopsPerMs = 0;
    // The counter is never set back, so the cases compare differences: a wait of 90 ms less the 83
    // leaves 7.
    uint32_t busyBefore = BusyMilliseconds;
    GuardedDelay(c.ms);
    EXPECT_EQ(LoopsPerMs, 1000u) << c.ms;
    EXPECT_EQ(BusyMilliseconds - busyBefore, c.busyAfterCalibration) << c.ms;
    EXPECT_EQ(Host.Yields, 0) << c.ms;
  }
}

TEST_F(DelayGuardTest, CalibratedCallsDoNotCalibrateAgain) {
  // The clock stands still: a call that calibrated would never return.
  LoopsPerMs = PresetLoops;
  uint32_t busyBefore = BusyMilliseconds;
  GuardedDelay(0);
  EXPECT_EQ(BusyMilliseconds - busyBefore, 0u);
  GuardedDelay(5);
  EXPECT_EQ(BusyMilliseconds - busyBefore, 5u);
  EXPECT_EQ(LoopsPerMs, PresetLoops);
}

// A second's wait on a clock that ticks every 55 busy milliseconds, a yield lasting a tick.
TEST_F(DelayGuardTest, ALongWaitYieldsOnceTheClockMovesOnlyOnAn80386WhoseHostCanYield) {
  struct Case {
    const char* name;
    uint8_t processorClass;
    bool hostCanYield;
    int yields;
    uint32_t busyMs;
  };
  const Case cases[] = {
      // The tick moves in the 55th ms, which is not counted off: 946 ms are left, and 16 yields
      // of 55 ms bring them under 100, to 66 ms busy.
      {"an 80386 yields after the first tick and ends busy", 2, true, 16, 55 + 66},
      {"below the 80386 the wait never watches the clock", 1, true, 0, 1000},
      {"a host that cannot yield leaves the 946 ms busy", 2, false, 1, 55 + 946},
  };
  for (const Case& c : cases) {
    Host = THost{};
    Host.Supported = c.hostCanYield;
    Machine.ProcessorClass = c.processorClass;
    LoopsPerMs = PresetLoops;
    // Starts a full tick of 55 * 50000 passes for each case; passes left over from the case before
    // would move the first edge away from the 55th ms.
    FakeMachineRunClock(55 * PresetLoops);
    uint32_t busyBefore = BusyMilliseconds;
    GuardedDelay(1000);
    EXPECT_EQ(Host.Yields, c.yields) << c.name;
    EXPECT_EQ(BusyMilliseconds - busyBefore, c.busyMs) << c.name;
  }
}

TEST_F(DelayGuardTest, YieldPhaseCountsTicksBetweenReadings) {
  struct Case {
    const char* name;
    uint32_t start;
    uint16_t ms;
    std::vector<uint32_t> readings;
    uint16_t busyLeft;
    int yields;
  };
  // Each tick takes off 55 ms: 300 - 3 * 55 = 135 is still 100 or more, so a fourth yield follows
  // and leaves 80. Three ticks are 165 ms, more than the 120 asked, and give 0 rather than
  // wrapping below it. At the upper end 1191 * 55 = 65505 leaves 30 of 65535, while 1192 * 55 =
  // 65560 no longer fits in 16 bits.
  const Case cases[] = {
      {"55 ms a tick until under 100 ms", 1000, 300, {1001, 1002, 1003, 1004}, 80, 4},
      {"no tick, no progress", 1000, 150, {1000, 1001}, 95, 2},
      {"ticks that cover the rest end the wait", 1000, 120, {1003}, 0, 1},
      {"back to 0 at midnight: the reading is the elapsed count", TicksPerDay - 3, 200, {2}, 90, 1},
      {"a reading of 0 at midnight counts nothing", TicksPerDay - 1, 200, {0, 2}, 90, 2},
      {"1191 ticks are still counted", 1000, 65535, {1000 + 1191}, 30, 1},
      {"more than 1191 ticks end the wait", 1000, 65535, {1000 + 1192}, 0, 1},
  };
  for (const Case& c : cases) {
    Host = THost{};
    Host.Readings = c.readings;
    // Has to come before the call, as the first reading is measured against this count.
    FakeMachineSetTicks(c.start);
    EXPECT_EQ(YieldPhase(c.ms), c.busyLeft) << c.name;
    EXPECT_EQ(Host.Yields, c.yields) << c.name;
    // Shows that the wait ended on the case's own readings and not on the hook's forced jump.
    EXPECT_FALSE(Host.RanOut) << c.name;
  }
}

TEST_F(DelayGuardTest, YieldPhaseWithoutHostSupportLeavesEveryMsToTheBusyFinish) {
  Host.Supported = false;
  // Ten ticks on, which would take off 550 ms if they were counted; the full 1000 coming back
  // shows that an unsupported yield counts for nothing.
  Host.Readings = {1010};
  EXPECT_EQ(YieldPhase(1000), 1000);
  EXPECT_EQ(Host.Yields, 1);
}

namespace {
// Stands for the handler that was installed before the guard started.
void EarlierHandler(TDivideFault&) {}
}  // namespace

TEST_F(DelayGuardTest, StartTakesTheTrapAndCalibrates) {
  // Installed before the start, so that the guard has a known handler to keep as the previous one.
  SetDivideTrap(EarlierHandler);
  FakeMachineRunClock(ThousandLoopsTick);
  DelayGuardStart();
  EXPECT_EQ(GetDivideTrap(), DivideFaultHandler);
  EXPECT_EQ(PrevDivideHandler, EarlierHandler);
  EXPECT_EQ(LoopsPerMs, 1000u);
}

namespace {
int PreviousEntries = 0;
TDivideFault PreviousSaw{};
void RecordingHandler(TDivideFault& fault) {
  ++PreviousEntries;
  PreviousSaw = fault;
}

// The registers of a 32-bit count in DX:AX about to be divided by 55. The quotient must fit in AX,
// so the division faults once DX reaches 55: 3604480 gives DX = 0x37, AX = 0.
TRegisters ConsoleDivision(uint32_t count) {
  TRegisters registers{};
  registers.DX = static_cast<uint16_t>(count >> 16);
  registers.AX = static_cast<uint16_t>(count);
  registers.CX = 55;
  registers.Flags = 0x0246;
  return registers;
}
}  // namespace

// The expected quotients are those of a high word brought down to 54 with the low word kept:
// 3604480 becomes 54 * 65536 = 3538944, and that over 55 is 64344. The guard then steps aside,
// leaving the previous handler in the trap and PrevDivideHandler null, which is why each case arms
// it anew.
TEST_F(DelayGuardTest, TheConsoleDivisionFinishesOnceWithAQuotientThatFits) {
  struct Case {
    uint32_t count;
    uint16_t quotient;
  };
  const Case cases[] = {
      {3604480, 64344}, {0x00370000 + 0xFFFF, 65535}, {0x12345678, (54 * 65536 + 0x5678) / 55}};
  for (const Case& c : cases) {
    PreviousEntries = 0;
    PrevDivideHandler = RecordingHandler;
    SetDivideTrap(DivideFaultHandler);
    TRegisters registers = ConsoleDivision(c.count);
    DivideDxAxByCx(registers);
    EXPECT_EQ(registers.AX, c.quotient) << c.count;
    EXPECT_EQ(registers.Flags, 0x0246) << c.count;
    EXPECT_EQ(GetDivideTrap(), RecordingHandler) << c.count;
    EXPECT_EQ(PrevDivideHandler, nullptr) << c.count;
    EXPECT_EQ(PreviousEntries, 0) << c.count;
  }
}

TEST_F(DelayGuardTest, AFaultAtAnotherInstructionGoesToThePreviousHandler) {
  PreviousEntries = 0;
  PrevDivideHandler = RecordingHandler;
  SetDivideTrap(DivideFaultHandler);
  // Static, because PreviousSaw still holds this pointer after the test returns.
  static const uint8_t divideByBx[2] = {0xF7, 0xF3};
  TDivideFault fault{ConsoleDivision(3604480), divideByBx, nullptr};
  // Calls the handler straight through the trap with a fault built by hand; no division runs here.
  GetDivideTrap()(fault);
  EXPECT_EQ(PreviousEntries, 1);
  EXPECT_EQ(PreviousSaw.Registers.DX, 0x37);
  EXPECT_EQ(PreviousSaw.Instruction, divideByBx);
  // Still armed for the console's division.
  EXPECT_EQ(GetDivideTrap(), DivideFaultHandler);
  EXPECT_EQ(PrevDivideHandler, RecordingHandler);
}

TEST(DivideFaultHandlerDeath, ALaterFaultEndsTheRunWithError200) {
  // The first overflow is finished by the guard, which hands the trap back to the runtime's
  // handler, so the second ends the run. Standard output is joined to standard error because the
  // pattern is matched against the latter, and the exit with 1 is reached only if the second
  // division returns.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        RuntimeStart(0, nullptr);
        PrevDivideHandler = GetDivideTrap();
        SetDivideTrap(DivideFaultHandler);
        TRegisters first = ConsoleDivision(0x00400000);
        DivideDxAxByCx(first);
        TRegisters second = ConsoleDivision(0x00400000);
        DivideDxAxByCx(second);
        _exit(1);
      },
      ::testing::ExitedWithCode(200), "Runtime error 200 at");
}

// 1000 has a high word of 0 and would divide by 55 without a fault; with CX = 0 no smaller high
// word can help, so already the first fault must go on to the runtime's handler.
TEST(DivideFaultHandlerDeath, AZeroDivisorEndsTheRunWithError200) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        RuntimeStart(0, nullptr);
        PrevDivideHandler = GetDivideTrap();
        SetDivideTrap(DivideFaultHandler);
        TRegisters registers = ConsoleDivision(1000);
        registers.CX = 0;
        DivideDxAxByCx(registers);
        _exit(1);
      },
      ::testing::ExitedWithCode(200), "Runtime error 200 at");
}
