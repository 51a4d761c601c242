#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine.h"
#include "runtime/run_start.h"
#include "support/run_program.h"

namespace {
// Inside a death test's child a failed check cannot report through the parent's assertions.
void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "failed: %s\n", what);
  _exit(1);
}

uint32_t TicksOfLocalTime() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  long ms =
      (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 1000L + now.tv_nsec / 1000000;
  return static_cast<uint32_t>(ms / 55);
}

// Polls until the tick count differs from `from`, for up to two seconds.
bool AwaitTickChange(uint32_t from) {
  for (int i = 0; i < 2000; ++i) {
    if (ReadTickCount() != from) return true;
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

// The count, read between two readings of the clock's, is within one tick of them.
bool WithinATickOfTheClock() {
  uint32_t before = TicksOfLocalTime();
  uint32_t count = ReadTickCount();
  uint32_t after = TicksOfLocalTime();
  return count + 1 >= before && count <= after + 1;
}

void ExpectTicksFollowTheClock() {
  MachineStart();
  Require(WithinATickOfTheClock(), "the count starts at the time of day");
  uint32_t start = ReadTickCount();
  Require(AwaitTickChange(start), "the count advances");
  uint32_t next = ReadTickCount();
  Require(AwaitTickChange(next), "the count keeps advancing");
  Require(Machine.TickLowByte.load() == static_cast<uint8_t>(ReadTickCount()),
          "the low byte follows");
  // The first wait for an edge places the edges anew; the count still follows the clock.
  for (int tick = 0; tick < 4; ++tick) {
    WaitForTickEdge();
    Require(WithinATickOfTheClock(), "the count stays within a tick of the clock's");
  }
}

double MonotonicMsNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string ThisTestProgram() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// One disabled probe of this program, run alone under a faked wall clock.
ProgramRun RunUnderFakedClock(const char* start, const char* probe) {
  RunOptions options;
  options.FakedClock = start;
  // A sanitizer build would refuse the preloaded clock library ahead of its own.
  options.Env = {"ASAN_OPTIONS=verify_asan_link_order=0"};
  return RunProgram(ThisTestProgram(),
                    {"--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + probe}, "",
                    options);
}

// Keeps the divide trap as it was around each test.
class DivideTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetDivideTrap();
    Entries = 0;
  }
  void TearDown() override { SetDivideTrap(saved_); }

  static inline int Entries = 0;
  static inline TDivideFault Seen{};
  static inline uint16_t FixedHighWord = 0;

  // Resumes with the high word of the dividend replaced.
  static void FixHighWord(TDivideFault& fault) {
    ++Entries;
    Seen = fault;
    fault.Registers.DX = FixedHighWord;
  }
  // Resumes unchanged at first, so the division faults again.
  static void FixOnSecondEntry(TDivideFault& fault) {
    if (++Entries == 2) fault.Registers.DX = 0;
  }

 private:
  DivideHandler saved_ = nullptr;
};

TRegisters Dividing(uint32_t dividend, uint16_t divisor) {
  TRegisters registers{};
  registers.DX = static_cast<uint16_t>(dividend >> 16);
  registers.AX = static_cast<uint16_t>(dividend);
  registers.CX = divisor;
  registers.Flags = 0x0202;
  return registers;
}
}  // namespace

TEST_F(DivideTrapTest, QuotientsThatFitNeverEnterTheTrap) {
  struct Case {
    uint32_t dividend;
    uint16_t divisor;
    uint16_t quotient;
    uint16_t remainder;
  };
  const Case cases[] = {
      {0, 55, 0, 0},
      {0x00010000, 2, 0x8000, 0},
      {3604479, 55, 65535, 54},  // the largest count the console's division takes
      {0xFFFEFFFF, 0xFFFF, 0xFFFF, 0xFFFE},
  };
  SetDivideTrap(FixHighWord);
  for (const Case& c : cases) {
    TRegisters registers = Dividing(c.dividend, c.divisor);
    DivideDxAxByCx(registers);
    EXPECT_EQ(registers.AX, c.quotient) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(registers.DX, c.remainder) << c.dividend << " / " << c.divisor;
  }
  EXPECT_EQ(Entries, 0);
}

TEST_F(DivideTrapTest, OverflowEntersTheHandlerWhichResumesTheDivision) {
  struct Case {
    uint32_t dividend;
    uint16_t divisor;
  };
  const Case cases[] = {{3604480, 55}, {0xFFFFFFFF, 55}, {0x00010000, 1}};
  SetDivideTrap(FixHighWord);
  FixedHighWord = 0;
  for (const Case& c : cases) {
    Entries = 0;
    TRegisters registers = Dividing(c.dividend, c.divisor);
    const TRegisters before = registers;
    DivideDxAxByCx(registers);
    ASSERT_EQ(Entries, 1) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(Seen.Instruction[0], 0xF7);
    EXPECT_EQ(Seen.Instruction[1], 0xF1);
    EXPECT_EQ(Seen.Registers.AX, before.AX);
    EXPECT_EQ(Seen.Registers.DX, before.DX);
    EXPECT_EQ(Seen.Registers.CX, before.CX);
    EXPECT_EQ(Seen.Registers.Flags, before.Flags);
    EXPECT_NE(Seen.Location, nullptr);
    // The division ran again on the registers as the handler left them.
    EXPECT_EQ(registers.AX, (c.dividend & 0xFFFF) / c.divisor);
    EXPECT_EQ(registers.DX, (c.dividend & 0xFFFF) % c.divisor);
    EXPECT_EQ(registers.Flags, before.Flags);
  }
}

TEST_F(DivideTrapTest, AZeroDivisorEntersTheHandler) {
  SetDivideTrap([](TDivideFault& fault) {
    ++Entries;
    fault.Registers.CX = 1;
  });
  TRegisters registers = Dividing(7, 0);
  DivideDxAxByCx(registers);
  EXPECT_EQ(Entries, 1);
  EXPECT_EQ(registers.AX, 7);
}

TEST_F(DivideTrapTest, AHandlerThatResumesUnchangedFaultsAgain) {
  SetDivideTrap(FixOnSecondEntry);
  TRegisters registers = Dividing(0x00370005, 55);
  DivideDxAxByCx(registers);
  EXPECT_EQ(Entries, 2);
  EXPECT_EQ(registers.AX, 0);
  EXPECT_EQ(registers.DX, 5);
}

TEST(RuntimeDivideFault, EndsTheRunWithError200) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        RuntimeStart(0, nullptr);
        TRegisters registers = Dividing(1, 0);
        DivideDxAxByCx(registers);
        _exit(1);
      },
      ::testing::ExitedWithCode(200), "Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

// With no handler at all the fault is the machine's own, which ends the process.
TEST(DivideTrapDeath, AnEmptySlotIsTheMachinesOwnFault) {
  EXPECT_EXIT(
      {
        signal(SIGFPE, SIG_DFL);  // a sanitizer's own handler would report it instead
        SetDivideTrap(nullptr);
        TRegisters registers = Dividing(0x00370000, 55);
        DivideDxAxByCx(registers);
        _exit(1);
      },
      ::testing::KilledBySignal(SIGFPE), "");
}

TEST(TickCount, StartsAtTheTimeOfDayAndAdvances) {
  EXPECT_EXIT(
      {
        ExpectTicksFollowTheClock();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Run on its own by the test below, a second before a faked midnight.
TEST(TickCountProbe, DISABLED_GoesBackToZeroAtMidnight) {
  MachineStart();
  WaitForTickEdge();  // the edges as the calibrations place them
  uint32_t last = ReadTickCount();
  EXPECT_GE(last, TicksPerDay - 40);
  // About twenty ticks to midnight; the count must then start again from 0.
  for (int tick = 0; tick < 60 && last >= TicksPerDay - 40; ++tick) {
    ASSERT_TRUE(AwaitTickChange(last));
    last = ReadTickCount();
  }
  EXPECT_LE(last, 1u);
}

TEST(TickCount, GoesBackToZeroAtMidnight) {
  if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "no faketime";
  ProgramRun run = RunUnderFakedClock("@2001-06-01 23:59:59",
                                      "TickCountProbe.DISABLED_GoesBackToZeroAtMidnight");
  EXPECT_EQ(run.ExitCode, 0) << run.Stdout;
  EXPECT_NE(run.Stdout.find("[  PASSED  ] 1 test"), std::string::npos) << run.Stdout;
}

// Run on its own by the test below, started just at a tick's edge of the faked clock, where the
// clock's own next edge is a whole tick away.
TEST(TickCountProbe, DISABLED_PlacesTheFirstEdgeSoonAfterTheFirstWait) {
  MachineStart();
  double start = MonotonicMsNow();
  WaitForTickEdge();
  double waited = MonotonicMsNow() - start;
  EXPECT_LT(waited, TickMs / 2.0);
  double tickStart = MonotonicMsNow();
  WaitForTickEdge();
  EXPECT_GT(MonotonicMsNow() - tickStart, TickMs / 2.0) << "then whole ticks";
  EXPECT_TRUE(WithinATickOfTheClock());
}

// Where the edges fall is the run's own: a calibration that begins to wait at a tick's start by
// the clock does not wait out that tick. A loaded machine may hold one run up; three may try.
TEST(TickCount, PlacesTheFirstEdgeAboutAMillisecondAfterTheFirstWait) {
  if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "no faketime";
  std::string last;
  for (int run = 0; run < 3; ++run) {
    // 12:00:08 is 785600 ticks since midnight to the millisecond.
    ProgramRun probe = RunUnderFakedClock(
        "@2001-06-01 12:00:08", "TickCountProbe.DISABLED_PlacesTheFirstEdgeSoonAfterTheFirstWait");
    if (probe.ExitCode == 0 && probe.Stdout.find("[  PASSED  ] 1 test") != std::string::npos)
      return;
    last = probe.Stdout;
  }
  ADD_FAILURE() << last;
}

// Pinned to one processor under a real-time policy, where nothing else of the process could
// run beside it, the program's own thread spins on the tick's edge, as the calibrations do: the
// count must still move. Where the policy is refused the spin runs as it is. A count that never
// moves ends the child by its processor-time limit.
void SpinOnTickEdgesAlone() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  sched_param priority{};
  priority.sched_priority = 1;
  sched_setscheduler(0, SCHED_FIFO, &priority);
  rlimit limit{5, 5};
  setrlimit(RLIMIT_CPU, &limit);
  MachineStart();
  uint32_t start = ReadTickCount();
  for (int tick = 0; tick < 3; ++tick) WaitForTickEdge();
  uint32_t moved = ReadTickCount() - start;
  Require(moved >= 3 && moved <= 5, "three edges, each counted once");
}

TEST(TickCount, AdvancesWhileTheProgramsThreadSpinsUnderARealTimePolicy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts its own timer
  EXPECT_EXIT(
      {
        SpinOnTickEdgesAlone();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Run on its own by the test below, under a faked wall clock.
TEST(TickCountProbe, DISABLED_FollowsTheFakedClock) {
  uint32_t noon = 12u * 3600 * 1000 / 55;
  MachineStart();
  uint32_t start = ReadTickCount();
  EXPECT_GE(start, noon);
  EXPECT_LE(start, noon + 40);  // the faked clock runs from noon
  EXPECT_TRUE(AwaitTickChange(start));
  EXPECT_TRUE(AwaitTickChange(ReadTickCount()));
}

TEST(TickCount, KeepsAdvancingUnderARunningFakedClock) {
  if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "no faketime";
  ProgramRun run =
      RunUnderFakedClock("@2001-06-01 12:00:00", "TickCountProbe.DISABLED_FollowsTheFakedClock");
  EXPECT_EQ(run.ExitCode, 0) << run.Stdout;
  EXPECT_NE(run.Stdout.find("[  PASSED  ] 1 test"), std::string::npos) << run.Stdout;
}
