// The steps of the delay guard's wait, each a routine of its own so that its rule can be read
// and tried alone. Only the module and its tests include this.
#pragma once

#include <atomic>
#include <cstdint>

// The calibration stands for this much of the first wait.
constexpr uint16_t CalibrationMs = 83;
// Below this many ms left, the wait stays busy instead of yielding.
constexpr uint16_t YieldThresholdMs = 100;
// More ticks than this between two readings cannot be told as 16-bit milliseconds.
constexpr uint32_t MaxElapsedTicks = 1191;

// One pass is one 32-bit decrement and one byte comparison. Stops when the count passes below
// zero (returns FFFFFFFFh) or when the watched byte differs from expected; returns what is left.
uint32_t CountDown(uint32_t count, const std::atomic<uint8_t>& watched, uint8_t expected);
// count div 55 in two 16-bit steps, so that no step's quotient overflows.
uint32_t LoopsFromCount(uint32_t count);
// Busy milliseconds while the watched byte keeps its value; returns 0 when ms are done, or the
// ms left when the byte changed with at least YieldThresholdMs to go.
uint16_t BusyPhase(uint16_t ms, const std::atomic<uint8_t>& watched);
// Yields and counts elapsed ticks; returns the ms left for a busy finish, 0 when the wait is over.
uint16_t YieldPhase(uint16_t ms);
