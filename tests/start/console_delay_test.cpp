// The console's start-up calibration: on a machine that counts too many passes per tick for its
// 16-bit division, stated by the test, and on the machine the tests run on for the tick edges.
#include "common/console_delay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "platform/machine.h"
#include "runtime/run_start.h"
#include "start/stated_machine.h"

namespace {
// The fewest passes a tick whose count over 55 ms leaves no 16-bit quotient: 65536 * 55.
constexpr uint32_t TooFastForTheConsole = 3604480;

// The loops per millisecond the console kept: what its pause asks the loop to count.
uint32_t ConsoleLoopsPerMs() {
  PauseMs(1);
  return LastBusyCount;
}
}  // namespace

namespace {
void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "failed: %s\n", what);
  _exit(1);
}

void StartMachine() {
  dup2(2, 1);  // the error line goes to the standard output; the death test reads stderr
  RuntimeStart(0, nullptr);
}
}  // namespace

TEST(ConsoleCalibration, WithoutTheGuardStopsWithError200) {
  EXPECT_EXIT(
      {
        StartMachine();
        StatedPassesPerTick = TooFastForTheConsole;
        CalibrateConsoleDelay(Console);
        _exit(1);
      },
      ::testing::ExitedWithCode(200), "Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

TEST(ConsoleCalibration, OnePassATickFewerFitsWithoutTheGuard) {
  EXPECT_EXIT(
      {
        StartMachine();
        StatedPassesPerTick = TooFastForTheConsole - 1;
        CalibrateConsoleDelay(Console);
        std::fprintf(stderr, "calibrated: %u\n", static_cast<unsigned>(ConsoleLoopsPerMs()));
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "calibrated: 65535\n");
}

TEST(ConsoleCalibration, TheGuardLetsItFinishOnceThenHandsTheTrapBack) {
  EXPECT_EXIT(
      {
        StartMachine();
        StatedPassesPerTick = TooFastForTheConsole;
        DivideHandler runtimeHandler = GetDivideTrap();
        DelayGuardStart();
        Require(PrevDivideHandler == runtimeHandler, "the guard keeps the run-time's handler");
        Require(GetDivideTrap() == DivideFaultHandler, "the guard holds the trap");
        CalibrateConsoleDelay(Console);
        // The guard's handler ran: the console's division faulted.
        Require(PrevDivideHandler == nullptr, "the guard acted");
        Require(GetDivideTrap() == runtimeHandler, "the run-time's handler is back");
        uint32_t loops = ConsoleLoopsPerMs();
        Require(loops >= 64344 && loops <= 0xFFFF, "the quotient is at least 64344");
        // Error 200 must come after this line: the calibration itself got through.
        std::fprintf(stderr, "calibrated: %u\n", static_cast<unsigned>(loops));
        // Any later fault is the run-time's again.
        TRegisters registers{};
        registers.DX = 0x0040;
        registers.CX = 55;
        DivideDxAxByCx(registers);
        _exit(1);
      },
      ::testing::ExitedWithCode(200), "calibrated: [0-9]+\n(.|\n)*Runtime error 200 at");
}

// The guard's calibration ends on a tick edge; the console's counts from that edge to the next,
// so the two take two ticks and not three. A run held off the processor for a whole tick between
// them has to wait for a fresh edge, so a few tries are allowed.
TEST(ConsoleCalibration, CountsFromTheEdgeTheGuardEndedOn) {
  EXPECT_EXIT(
      {
        StartMachine();
        constexpr int Tries = 3;
        for (int i = 0; i < Tries; ++i) {
          LoopsPerMs = 0;
          DelayGuardStart();
          uint32_t guardEnded = ReadTickCount();
          CalibrateConsoleDelay(Console);
          uint32_t ticks = ReadTickCount() - guardEnded;
          std::fprintf(stderr, "the console's calibration took %u ticks\n", ticks);
          if (ticks == 1) _exit(0);
        }
        _exit(1);
      },
      ::testing::ExitedWithCode(0), "took 1 ticks");
}

// Once the guard's tick is over, its edge is no start for a whole tick: the console waits for an
// edge of its own and counts the tick after it.
TEST(ConsoleCalibration, AfterTheGuardsTickWaitsForAnEdgeOfItsOwn) {
  EXPECT_EXIT(
      {
        StartMachine();
        DelayGuardStart();
        WaitForTickEdge();
        uint32_t start = ReadTickCount();
        CalibrateConsoleDelay(Console);
        uint32_t ticks = ReadTickCount() - start;
        std::fprintf(stderr, "the console's calibration took %u ticks\n", ticks);
        _exit(ticks >= 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "took [0-9]+ ticks");
}
