#include "common/test_console.h"

#include <cstring>

#include "platform/machine.h"
#include "runtime/text_channel.h"

namespace {
TextChannel Scratch;

// The console's division overflows on fast machines; as the delay guard would, make it fit.
void FitQuotient(TDivideFault& fault) {
  fault.Registers.DX = static_cast<uint16_t>(fault.Registers.CX - 1);
}

int ReadThrough(int (*read)(TextChannel&), char* buffer, int capacity) {
  int got = read(Scratch);
  if (got <= 0) return -1;
  if (got > capacity) got = capacity;
  std::memcpy(buffer, Scratch.Buffer, static_cast<size_t>(got));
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
  PutOut(*ConsoleDeviceBinding.Output, bytes);
}

int ConsoleReadLine(char* buffer, int capacity) {
  return ReadThrough(TextConsoleBinding.Read, buffer, capacity);
}

int DeviceReadLine(char* buffer, int capacity) {
  return ReadThrough(ConsoleDeviceBinding.Read, buffer, capacity);
}
