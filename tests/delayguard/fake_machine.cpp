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

// The real loop, counted: the test program links with --wrap for its mangled name.
extern "C" uint32_t __real__Z13CountDownLoopjRKSt6atomicIhEh(uint32_t count,
                                                             const std::atomic<uint8_t>& watched,
                                                             uint8_t expected);
extern "C" uint32_t __wrap__Z13CountDownLoopjRKSt6atomicIhEh(uint32_t count,
                                                             const std::atomic<uint8_t>& watched,
                                                             uint8_t expected) {
  if (&watched == &FixedByte) ++BusyMilliseconds;
  return __real__Z13CountDownLoopjRKSt6atomicIhEh(count, watched, expected);
}
