/*
 * Sets up the run and supplies what its end needs. RuntimeStart keeps the command line for the two
 * parameter functions, opens the standard channels, then hands three channel routines to the end
 * sequence through RunEndChannels. A divide fault becomes run-time error 200 at the fault's own
 * location.
 */
#include "runtime/run_start.h"

#include "platform/machine.h"
#include "platform/signals.h"
#include "platform/std_streams.h"
#include "runtime/destination.h"
#include "runtime/io_error.h"
#include "runtime/run_end.h"
#include "runtime/text_channel.h"

namespace {
int ArgumentCount = 0;
char** Arguments = nullptr;

void CloseStandardChannel(TextChannel& channel) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
}

// A pending error would make later writes do nothing, so Probe clears it between steps; the shared
// buffer goes out last.
void CloseAllChannels() {
  Probe();
  CloseStandardChannel(StandardInput);
  CloseStandardChannel(StandardOutput);
  Probe();
  FlushOpenFiles();
  Probe();
  Flush(StandardOutputDestination());
}

// Through the standard streams' device, so that it reaches the terminal's screen when the
// standard output leads there.
void PutErrorLine(std::string_view text) {
  Put(*DeviceOf(Binding::StandardStreams).Out, text);
  Flush(StandardOutputDestination());
  Probe();
}

void PutOnTextConsole(std::string_view text) {
  Put(*DeviceOf(Binding::TextConsole).Out, text);
}

void RuntimeDivideFault(TDivideFault& fault) {
  RunTimeErrorAt(RunTimeCode::DivisionByZero, fault.Location);
}
}  // namespace

int CommandLineParameterCount() {
  // An argc of 0 gives 0, not -1.
  return ArgumentCount > 0 ? ArgumentCount - 1 : 0;
}

const char* CommandLineParameter(int index) {
  // Index 0 gives the program's own name.
  return index >= 0 && index < ArgumentCount ? Arguments[index] : "";
}

void RuntimeStart(int argc, char** argv) {
  OpenClosedStandardStreams();
  ArgumentCount = argc;
  Arguments = argv;
  InstallSignalHandlers();
  BindToProcessStreams(StandardInput);
  OpenForReading(StandardInput);
  BindToProcessStreams(StandardOutput);
  Create(StandardOutput);
  RunEndChannels = {CloseAllChannels, PutErrorLine, PutOnTextConsole};
  MachineStart();
  SetDivideTrap(RuntimeDivideFault);
}
