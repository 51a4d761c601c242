// The machine's stand-ins: the timer tick count, the fixed byte, the divide-fault trap, the
// host's time-slice release and the processor class.
#pragma once

#include <atomic>
#include <cstdint>

// Starts the tick count and sets the processor class. A second call starts no second timer.
void MachineStart();

// --- Timer ticks ------------------------------------------------------------------------------

// One tick is 55 ms; the count starts at the local time of day and goes back to 0 at midnight.
constexpr uint32_t TickMs = 55;
constexpr uint32_t MsPerDay = 24u * 60 * 60 * 1000;
constexpr uint32_t TicksPerDay = (MsPerDay + TickMs - 1) / TickMs;  // the last tick is short

// The tick count at whose edge a calibration last ended, NoTickEdge before any.
constexpr uint32_t NoTickEdge = 0xFFFFFFFF;

// The machine's state for the run, in one record.
struct TMachine {
  // Advanced by the timer's signal, which interrupts whatever the program's thread runs (SIGALRM
  // in the one table of signals). TickLowByte is the count's low byte, kept beside it so that
  // reading it alone is one byte load, exactly as costly as reading FixedByte.
  std::atomic<uint32_t> TickCount{0};
  std::atomic<uint8_t> TickLowByte{0};
  // A byte that never changes while the program runs, read where a loop must not notice the
  // clock. Any value will do; it only has to stay put.
  std::atomic<uint8_t> FixedByte{0xF8};
  // Whether the run's first wait for an edge has placed the edges (PlaceTickEdges).
  std::atomic<bool> TickEdgesPlaced{false};
  // A calibration that starts while this tick still runs counts from its edge instead of waiting
  // a whole tick (NoteTickEdge, TickEdgeToCountFrom).
  std::atomic<uint32_t> EndedOnTickEdge{NoTickEdge};
  // 0 for an 8086, 1 for an 80286, 2 for an 80386 or later; set by MachineStart.
  uint8_t ProcessorClass = 0;
};
// The run's machine.
extern TMachine Machine;

inline uint32_t ReadTickCount() {
  return Machine.TickCount.load(std::memory_order_relaxed);
}

// Where the edges fall within a tick is the machine's own: they fall from the run's start, and
// the run's first wait for an edge places them, its edge about a millisecond later and then one
// every 55 ms, so that a calibration counting whole ticks loses none to waiting. The count stays
// within one tick of the clock's.
void PlaceTickEdges();

// Waits until the tick's low byte changes and returns its new value: the start of a tick.
inline uint8_t WaitForTickEdge() {
  if (!Machine.TickEdgesPlaced.load(std::memory_order_relaxed)) PlaceTickEdges();
  uint8_t start = Machine.TickLowByte.load(std::memory_order_relaxed);
  uint8_t now;
  do {
    now = Machine.TickLowByte.load(std::memory_order_relaxed);
  } while (now == start);
  return now;
}

// Notes the tick on whose edge a calibration ends.
inline void NoteTickEdge() {
  Machine.EndedOnTickEdge.store(ReadTickCount(), std::memory_order_relaxed);
}

// The low byte of the tick to count from: the noted edge's while its tick runs, else the next
// edge's, waited for.
inline uint8_t TickEdgeToCountFrom() {
  uint32_t noted = Machine.EndedOnTickEdge.load(std::memory_order_relaxed);
  uint8_t now = Machine.TickLowByte.load(std::memory_order_relaxed);
  if (noted != NoTickEdge && noted == ReadTickCount() && now == static_cast<uint8_t>(noted))
    return now;
  return WaitForTickEdge();
}

// The machine's measure of time: one pass is one 32-bit decrement and one byte comparison. Stops
// when the count passes below zero (returns FFFFFFFFh) or when the watched byte differs from
// `expected`; returns what is left. Calibrations and waits run this very code, so that a pass
// costs the same in both.
uint32_t CountDownLoop(uint32_t count, const std::atomic<uint8_t>& watched, uint8_t expected);

// Sets the count from the local time of day and starts the timer, its first edge a whole tick
// later (once per process; a forked child has no timer).
void StartTimerTicks();

// --- Host and processor -----------------------------------------------------------------------

// Gives the rest of the time slice to the host; says whether the host supports it.
bool ReleaseTimeSlice();

// --- Divide-fault trap ------------------------------------------------------------------------

// The registers a divide-fault handler is entered with: the division's own and the flags, the
// only state the interrupted code has at the division.
struct TRegisters {
  uint16_t AX, CX, DX, Flags;
};

// What a divide-fault handler gets: the interrupted registers, which it may change, and the
// faulting instruction. Returning from the handler resumes at that instruction, so the division
// runs again; a handler that must not resume never returns.
struct TDivideFault {
  TRegisters Registers;
  const uint8_t* Instruction;  // the faulting instruction's bytes
  const void* Location;        // where the program called the division, for the error line
};

using DivideHandler = void (*)(TDivideFault& fault);

DivideHandler GetDivideTrap();
void SetDivideTrap(DivideHandler handler);

// The instruction bytes of the unsigned division DX:AX / CX.
inline constexpr uint8_t DivideDxAxByCxBytes[2] = {0xF7, 0xF1};

// Unsigned division of DX:AX by CX into AX (quotient) and DX (remainder). A zero divisor or a
// quotient that does not fit 16 bits enters the divide trap, then the division runs again; with
// no handler in the slot the process dies of SIGFPE, as the machine's own fault would end it.
void DivideDxAxByCx(TRegisters& registers);
