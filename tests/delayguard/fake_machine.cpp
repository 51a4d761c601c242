/*
 * Keeps the ticks and the time-slice hook in process-wide state, which carries over from one test
 * to the next until set again.
 */
#include "delayguard/fake_machine.h"

#include "platform/machine.h"

std::atomic<uint32_t> TickCount{0};
std::atomic<uint8_t> TickLowByte{0};
std::atomic<uint8_t> FixedByte{0xF8};
uint8_t ProcessorClass = 0;

namespace {
FakeTimeSlice TimeSlice = nullptr;
}

void FakeMachineSetTicks(uint32_t ticks) {
  TickCount.store(ticks, std::memory_order_relaxed);
  // The cast keeps the low eight bits: 0x1234 stores 0x34.
  TickLowByte.store(static_cast<uint8_t>(ticks), std::memory_order_relaxed);
}

void FakeMachineOnTimeSlice(FakeTimeSlice hook) {
  TimeSlice = hook;
}

void StartTimerTicks() {}

void PlaceTickEdges() {
  TickEdgesPlaced.store(true, std::memory_order_relaxed);
}

void MachineStart() {
  ProcessorClass = 2;
}

bool ReleaseTimeSlice() {
  return TimeSlice == nullptr || TimeSlice();
}

uint32_t BusyMilliseconds = 0;

// The loop as the platform's runs it (platform/count_down.cpp, which this takes the place of),
// its busy milliseconds counted.
uint32_t CountDownLoop(uint32_t count, const std::atomic<uint8_t>& watched, uint8_t expected) {
  // Matched by address, not value; one call adds one, whatever its count.
  if (&watched == &FixedByte) ++BusyMilliseconds;
  for (;;) {
    // The count drops even when spent: 0 returns wrapped as 0xFFFFFFFF, while 5 with an immediate
    // mismatch returns 4.
    if (count-- == 0) return count;
    if (watched.load(std::memory_order_relaxed) != expected) return count;
  }
}
