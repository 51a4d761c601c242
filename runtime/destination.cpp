#include "runtime/destination.h"

#include <cstdlib>
#include <cstring>

#include "platform/io_codes.h"
#include "platform/std_error.h"
#include "platform/std_streams.h"
#include "platform/write_all.h"

namespace {
constexpr int StandardOutputBufferSize = 65536;
constexpr int DeviceCount = 4;
// Apart from the record, whose initial values would otherwise bring the whole buffer into the
// program's file.
alignas(64) char StandardOutputBytes[StandardOutputBufferSize];

// The output path's one record: the standard output's destination, the console's devices'
// destinations (no buffer: the console draws their cells at its own rate), the table of devices
// by kind, and what the console registered.
struct TOutputPath {
  Destination StandardOutput;
  Destination TextConsole;
  Destination ConsoleDevice;
  // ProcessStreams, StandardStreams, TextConsole, ConsoleDevice: the process's standard streams
  // until the console registers (the text console a screen already).
  ChannelDevice Devices[DeviceCount];
  DestinationWriter TerminalTextWriter;
  void (*BeforeFileWait)();
  bool Registered;
};

TOutputPath OutputPath = {
    {StandardOutputBytes, 0, StandardOutputBufferSize, 1, false, {}, WriteBytesAsTheyAre},
    {},
    {},
    {{&OutputPath.StandardOutput, nullptr, true, false},
     {&OutputPath.StandardOutput, nullptr, true, false},
     {&OutputPath.StandardOutput, nullptr, true, true},
     {&OutputPath.StandardOutput, nullptr, true, false}},
    nullptr,
    nullptr,
    false};

// A device's row in the table.
int DeviceIndex(Binding device) {
  return static_cast<int>(device) - static_cast<int>(Binding::ProcessStreams);
}

// A terminal that the console does not draw gets the text as glyphs, once the console has
// registered its writer for it; anything else, and any terminal before that, the bytes.
DestinationWriter WriterFor(bool terminal) {
  DestinationWriter bytes = WriteBytesAsTheyAre;
  return terminal && OutputPath.TerminalTextWriter != nullptr ? OutputPath.TerminalTextWriter
                                                              : bytes;
}

void FlushStandardOutput() {
  Flush(OutputPath.StandardOutput);
}

// The refusal gate: every write out goes through here, and none after a refusal.
int WriteUnlessRefused(Destination& to, std::string_view bytes) {
  if (to.Refused) return IoCode::DiskWrite;
  int error = to.Writer(to, bytes);
  if (error != 0) {
    to.Refused = true;
    to.End = 0;
    to.Capacity = 0;
  }
  return error;
}

// A destination with no buffer: every write to the console's writer at once.
Destination& Unbuffered(Destination& to, DestinationWriter writer) {
  to = {nullptr, 0, 0, -1, false, {}, writer};
  return to;
}

[[noreturn]] void BoundTooEarly() {
  WriteStandardErrorNow("a channel was bound to the console before the console started\n");
  std::abort();
}
}  // namespace

int Put(Destination& to, std::string_view bytes) {
  if (to.Capacity == 0) return bytes.empty() ? 0 : WriteUnlessRefused(to, bytes);
  while (!bytes.empty()) {
    size_t room = static_cast<size_t>(to.Capacity - to.End);
    size_t taken = bytes.size() < room ? bytes.size() : room;
    std::memcpy(to.Bytes + to.End, bytes.data(), taken);
    to.End += static_cast<int>(taken);
    bytes.remove_prefix(taken);
    if (bytes.empty()) break;
    if (int error = Flush(to); error != 0) return error;
  }
  return 0;
}

int Flush(Destination& to) {
  if (to.End == 0) return to.Refused ? IoCode::DiskWrite : 0;
  int error = WriteUnlessRefused(to, std::string_view(to.Bytes, static_cast<size_t>(to.End)));
  to.End = 0;
  return error;
}

int WriteBytesAsTheyAre(Destination& to, std::string_view bytes) {
  return WriteAll(to.Fd, bytes);
}

Destination FileDestination(char* bytes, int capacity, int fd) {
  return {bytes, 0, capacity, fd, false, {}, WriterFor(OutputIsTerminal(fd))};
}

void AcceptBinding(Binding device) {
  if (device != Binding::ProcessStreams && !OutputPath.Registered) BoundTooEarly();
  if (DeviceOf(device).ReadsStandardInput) BeforeStandardInputRead = FlushStandardOutput;
}

const ChannelDevice& DeviceOf(Binding device) {
  return OutputPath.Devices[DeviceIndex(device)];
}

// A second start of the console (a test's) fills the same slots again.
void RegisterConsole(const ConsoleDevices& devices) {
  OutputPath.TerminalTextWriter = devices.TerminalTextWriter;
  OutputPath.BeforeFileWait = devices.BeforeFileWait;
  OutputPath.StandardOutput.Writer = WriterFor(OutputIsTerminal(1));
  Destination* screen = devices.WriteTextConsole != nullptr
                            ? &Unbuffered(OutputPath.TextConsole, devices.WriteTextConsole)
                            : &OutputPath.StandardOutput;
  Destination* device = devices.WriteConsoleDevice != nullptr
                            ? &Unbuffered(OutputPath.ConsoleDevice, devices.WriteConsoleDevice)
                            : &OutputPath.StandardOutput;
  bool fromStandardInput = devices.LinesFromStandardInput;
  OutputPath.Devices[DeviceIndex(Binding::StandardStreams)].Out =
      devices.StandardOutputIsConsole ? device : &OutputPath.StandardOutput;
  OutputPath.Devices[DeviceIndex(Binding::TextConsole)] = {screen, devices.ReadTextConsole,
                                                           fromStandardInput, true};
  OutputPath.Devices[DeviceIndex(Binding::ConsoleDevice)] = {device, devices.ReadConsoleDevice,
                                                             fromStandardInput, false};
  OutputPath.Registered = true;
  BeforeStandardInputRead = FlushStandardOutput;
}

Destination& StandardOutputDestination() {
  return OutputPath.StandardOutput;
}

void FlushBeforeWait() {
  FlushStandardOutput();
  if (OutputPath.BeforeFileWait != nullptr) OutputPath.BeforeFileWait();
}
