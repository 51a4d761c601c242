#include "common/test_console.h"

#include <cstring>

#include "common/console_frame.h"
#include "platform/machine.h"
#include "runtime/destination.h"
#include "runtime/text_channel.h"

namespace {

// The console's division overflows on fast machines; as the delay guard would, make it fit.
void FitQuotient(TDivideFault& fault) {
  fault.Registers.DX = static_cast<uint16_t>(fault.Registers.CX - 1);
}

// A line as the channels read it, at most a console line, cut to `capacity`.
int ReadThrough(Binding device, char* buffer, int capacity) {
  char line[ConsoleLineLimit];
  int got = DeviceOf(device).ReadLine(line, ConsoleLineLimit);
  if (got <= 0) return -1;
  if (got > capacity) got = capacity;
  std::memcpy(buffer, line, static_cast<size_t>(got));
  return got;
}
}  // namespace

void StartTestConsole(CodePage codePage) {
  static bool machineStarted = false;
  if (!machineStarted) MachineStart();
  machineStarted = true;
  FakeTerminalReset();
  SetDivideTrap(FitQuotient);
  ConsoleStart(codePage);
}

void DeviceWrite(std::string_view bytes) {
  Put(*DeviceOf(Binding::ConsoleDevice).Out, bytes);
}

int ConsoleReadLine(char* buffer, int capacity) {
  return ReadThrough(Binding::TextConsole, buffer, capacity);
}

int DeviceReadLine(char* buffer, int capacity) {
  return ReadThrough(Binding::ConsoleDevice, buffer, capacity);
}

int CursorColumn() {
  return UpToDateModel(Console).CursorColumn + 1;
}
int CursorRow() {
  return UpToDateModel(Console).CursorRow + 1;
}
