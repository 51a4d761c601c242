#include "runtime/run_end.h"

#include <cstdio>

#include "platform/io_codes.h"
#include "platform/process.h"
#include "platform/std_error.h"
#include "platform/std_streams.h"
#include "platform/undo.h"

TRunEnd RunEnd;
TRunEndChannels RunEndChannels;

namespace {
constexpr int ErrorLineCapacity = 48;

// "Runtime error NNN at SSSS:OOOO." and the line end given; returns the length.
int FormatErrorLine(char (&line)[ErrorLineCapacity], const char* lineEnd) {
  int length =
      std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.%s", RunEnd.ExitCode % 1000,
                    static_cast<unsigned>(RunEnd.ErrorLocation >> 16),
                    static_cast<unsigned>(RunEnd.ErrorLocation & 0xFFFF), lineEnd);
  return length > 0 ? length : 0;
}

void WriteErrorLine() {
  char line[ErrorLineCapacity];
  int length = FormatErrorLine(line, "\r\n");
  if (RunEndChannels.WriteStandardOutput != nullptr)
    RunEndChannels.WriteStandardOutput(std::string_view(line, static_cast<size_t>(length)));
}

// A batch user who sends the standard output away still reads why the run failed; a Linux
// line, after the terminal is put back.
void CopyErrorLineToStandardError() {
  if (!StandardErrorApart()) return;
  char line[ErrorLineCapacity];
  int length = FormatErrorLine(line, "\n");
  WriteStandardErrorNow(std::string_view(line, static_cast<size_t>(length)));
}

// The one end sequence, however the run ends: the exit routines, the standard channels closed,
// every open file written out, the error line, then the undo steps in reverse order of their setup.
[[noreturn]] void EndSequence() {
  // A run-time error inside an exit routine comes back here with the slot already emptied.
  while (RunEnd.ExitRoutineSlot != nullptr) {
    ExitRoutine routine = RunEnd.ExitRoutineSlot;
    RunEnd.ExitRoutineSlot = nullptr;
    routine();
  }
  if (RunEndChannels.CloseAll != nullptr) RunEndChannels.CloseAll();
  if (RunEnd.ErrorLocationRecorded) WriteErrorLine();
  RunUndos();
  if (RunEnd.ErrorLocationRecorded) CopyErrorLineToStandardError();
  EndProcess(RunEnd.ExitCode);
}
}  // namespace

void RunTimeErrorAt(int code, const void* location) {
  RunEnd.ExitCode = code;
  RunEnd.ErrorLocationRecorded = true;
  RunEnd.ErrorLocation = ProgramOffset(location);
  EndSequence();
}

void ReadPastEndAt(const void* location) {
  ActOnSignals();
  RunTimeErrorAt(IoCode::ReadPastEnd, location);
}

void EndRun(int code) {
  RunEnd.ExitCode = code;
  RunEnd.ErrorLocationRecorded = false;
  EndSequence();
}

void ActOnPendingSignal() {
  if (TakeBreak()) {
    if (RunEndChannels.WriteConsole != nullptr) RunEndChannels.WriteConsole("^C\r\n");
    EndRun(255);
  }
  if (int signal = TakeTermination(); signal != 0) EndRun(128 + signal);
}
