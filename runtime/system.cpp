#include "runtime/system.h"

#include <cstdio>

#include "platform/machine.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/undo.h"
#include "runtime/checked_table.h"
#include "runtime/io_error.h"
#include "runtime/text_channel.h"

TRunEnd RunEnd;

namespace {
int ArgumentCount = 0;
char** Arguments = nullptr;

void CloseStandardChannel(TextChannel& channel) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
}

// Through the standard stream's binding, so that it reaches the terminal's screen when the
// standard output leads there.
void WriteErrorLine() {
  char line[48];
  int length =
      std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n",
                    RunEnd.ExitCode % 1000, static_cast<unsigned>(RunEnd.ErrorLocation >> 16),
                    static_cast<unsigned>(RunEnd.ErrorLocation & 0xFFFF));
  WriteToStandardStream(std::string_view(line, static_cast<size_t>(length)));
  Probe();
}

// One way out: the exit routines, the standard channels closed, every open file written out,
// the error line, then the undo steps in reverse order of their setup.
[[noreturn]] void EndSequence() {
  // A run-time error inside an exit routine comes back here with the slot already emptied.
  while (RunEnd.ExitRoutineSlot != nullptr) {
    ExitRoutine routine = RunEnd.ExitRoutineSlot;
    RunEnd.ExitRoutineSlot = nullptr;
    routine();
  }
  Probe();
  CloseStandardChannel(StandardInput);
  CloseStandardChannel(StandardOutput);
  Probe();
  WriteOutOpenFiles();
  Probe();
  if (RunEnd.ErrorLocationRecorded) WriteErrorLine();
  HandOnStandardOutput();
  RunUndos();
  EndProcess(RunEnd.ExitCode);
}

void RuntimeDivideFault(TDivideFault& fault) {
  RunTimeErrorAt(RunTimeCode::DivisionByZero, fault.Location);
}
}  // namespace

int CommandLineParameterCount() {
  return ArgumentCount > 0 ? ArgumentCount - 1 : 0;
}

const char* CommandLineParameter(int index) {
  return index >= 0 && index < ArgumentCount ? Arguments[index] : "";
}

void RuntimeStart(int argc, char** argv) {
  OpenClosedStandardStreams();
  ArgumentCount = argc;
  Arguments = argv;
  InstallSignalHandlers();
  Bind(StandardInput, "");
  OpenForReading(StandardInput);
  Bind(StandardOutput, "");
  Create(StandardOutput);
  MachineStart();
  SetDivideTrap(RuntimeDivideFault);
}

void RunTimeErrorAt(int code, const void* location) {
  RunEnd.ExitCode = code;
  RunEnd.ErrorLocationRecorded = true;
  RunEnd.ErrorLocation = ProgramOffset(location);
  EndSequence();
}

[[gnu::noinline]] void RunTimeError(int code) {
  RunTimeErrorAt(code, __builtin_return_address(0));
}

void RangeCheckFailed() {
  RunTimeErrorAt(RunTimeCode::RangeCheck, __builtin_return_address(0));
}

void EndRun(int code) {
  RunEnd.ExitCode = code;
  RunEnd.ErrorLocationRecorded = false;
  EndSequence();
}

void ActOnPendingSignal() {
  if (TakeBreak()) {
    WriteToTextConsole("^C\r\n");
    EndRun(255);
  }
  if (int signal = TakeTermination(); signal != 0) EndRun(128 + signal);
}
