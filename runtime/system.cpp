#include "runtime/system.h"

#include <unistd.h>

#include <csignal>

#include <cstdio>

#include "common/console.h"
#include "platform/machine.h"
#include "platform/signals.h"
#include "platform/std_streams.h"
#include "runtime/checked_table.h"
#include "runtime/io_error.h"
#include "runtime/text_channel.h"

ExitRoutine ExitProc = nullptr;
int ExitCode = 0;
bool ErrorAddrRecorded = false;
uint32_t ErrorAddr = 0;

extern "C" const char __executable_start;

namespace {
int ArgumentCount = 0;
char** Arguments = nullptr;

void CloseStandardChannel(TextChannel& channel) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
}

void WriteErrorLine() {
  char line[48];
  int length = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n",
                             ExitCode % 1000, static_cast<unsigned>(ErrorAddr >> 16),
                             static_cast<unsigned>(ErrorAddr & 0xFFFF));
  std::string_view text(line, static_cast<size_t>(length));
  if (StdoutIsTerminal()) {
    DeviceWrite(text);
  } else {
    StdoutWrite(text);
  }
}

[[noreturn]] void EndSequence() {
  // A run-time error inside an exit routine comes back here with the slot already emptied.
  while (ExitProc != nullptr) {
    ExitRoutine routine = ExitProc;
    ExitProc = nullptr;
    routine();
  }
  IOResult();
  CloseStandardChannel(Input);
  CloseStandardChannel(Output);
  IOResult();
  FlushAllFiles();
  if (ErrorAddrRecorded) WriteErrorLine();
  ConsoleStop();
  StdoutFlush();
  RunUndos();
  _exit(ExitCode);
}
}  // namespace

int ParamCount() {
  return ArgumentCount > 0 ? ArgumentCount - 1 : 0;
}

const char* ParamStr(int index) {
  return index >= 0 && index < ArgumentCount ? Arguments[index] : "";
}

void RuntimeStart(int argc, char** argv) {
  ArgumentCount = argc;
  Arguments = argv;
  InstallSignalHandlers();
  // A write past the file-size limit is a refused write (error 101), not the end of the program
  // with its buffers lost.
  signal(SIGXFSZ, SIG_IGN);
  Assign(Input, "");
  Reset(Input);
  Assign(Output, "");
  Rewrite(Output);
  MachineStart();
}

uint32_t ProgramOffset(const void* address) {
  auto offset =
      reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&__executable_start);
  return static_cast<uint32_t>(offset);
}

void RunErrorAt(int code, const void* location) {
  ExitCode = code;
  ErrorAddrRecorded = true;
  ErrorAddr = ProgramOffset(location);
  EndSequence();
}

[[gnu::noinline]] void RunError(int code) {
  RunErrorAt(code, __builtin_return_address(0));
}

void RangeCheckFailed() {
  RunErrorAt(IoCode::RangeCheck, __builtin_return_address(0));
}

void Halt(int code) {
  ExitCode = code;
  ErrorAddrRecorded = false;
  EndSequence();
}
