#include "common/console_devices.h"

#include "common/console_frame.h"
#include "common/console_input.h"
#include "common/console_output.h"
#include "common/glyph_writer.h"
#include "runtime/text_channel.h"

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
int ReadTextConsole(TextChannel& channel) {
  return ReadEditedLine(Console, Device::TextConsole, channel.Buffer, ConsoleLineLimit);
}
int ReadConsoleDevice(TextChannel& channel) {
  return ReadEditedLine(Console, Device::ConsoleDevice, channel.Buffer, ConsoleLineLimit);
}
void DrawBeforeFileWait() {
  DrawNow(Console);
}

// On the terminal the console draws, both devices write into the cells, with no buffer of their
// own: the cells are drawn at a bounded rate.
Destination TextConsoleOut = {nullptr, 0, 0, -1, false, {}, WriteTextConsole};
Destination ConsoleDeviceOut = {nullptr, 0, 0, -1, false, {}, WriteConsoleDevice};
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
    devices.TextConsole = &TextConsoleOut;
    devices.ConsoleDevice = &ConsoleDeviceOut;
    devices.StandardOutputIsConsole = console.OutputIsTerminal;
    devices.BeforeFileWait = DrawBeforeFileWait;
  }
  RegisterConsole(devices);
}
