#include "common/console_devices.h"

#include "common/console_frame.h"
#include "common/console_input.h"
#include "common/console_output.h"
#include "common/glyph_writer.h"
#include "runtime/destination.h"

namespace {
// The run-time's slots know no console but the run's.
int WriteTextConsole(Destination&, std::string_view bytes) {
  ConsoleWrite(Console, bytes);
  return 0;
}
int WriteConsoleDevice(Destination&, std::string_view bytes) {
  ConsoleDeviceWrite(Console, bytes);
  return 0;
}
int ReadTextConsole(char* bytes, int capacity) {
  return ReadEditedLine(Console, Device::TextConsole, bytes, capacity);
}
int ReadConsoleDevice(char* bytes, int capacity) {
  return ReadEditedLine(Console, Device::ConsoleDevice, bytes, capacity);
}
void DrawBeforeFileWait() {
  DrawNow(Console);
}
}  // namespace

// With no terminal both line inputs are the standard input's lines, edited as the text console
// edits them, and both devices write to the standard output.
void RegisterDevices(const ConsoleState& console) {
  ConsoleDevices devices;
  devices.ReadTextConsole = ReadTextConsole;
  devices.ReadConsoleDevice = ReadConsoleDevice;
  devices.LinesFromStandardInput = !KeepsCells(console);
  devices.TerminalTextWriter = WriteShownOnTerminal;
  if (KeepsCells(console)) {
    // Both devices write into the cells, which are drawn at a bounded rate.
    devices.WriteTextConsole = WriteTextConsole;
    devices.WriteConsoleDevice = WriteConsoleDevice;
    devices.StandardOutputIsConsole = console.OutputIsTerminal;
    devices.BeforeFileWait = DrawBeforeFileWait;
  }
  RegisterConsole(devices);
}
