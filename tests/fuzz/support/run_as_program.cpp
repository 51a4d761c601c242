// A program's run that returns to the fuzz target: the real run-time support and console, with
// the process's end replaced by a jump back, and the console over a fake terminal that shows
// nothing and has no keys.
#include <setjmp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/console.h"
#include "common/fake_terminal.h"
#include "fuzz/support/seam.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "runtime/io_error.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "runtime/text_channel.h"

namespace {
jmp_buf RunOver;
bool Running = false;
bool Started = false;

void CloseStandardChannel(TextChannel& channel) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
}

// The console's division overflows on fast machines; as the delay guard would, make it fit.
void FitQuotient(TDivideFault& fault) {
  fault.Registers.DX = static_cast<uint16_t>(fault.Registers.CX - 1);
}

// Once per process: the run-time support and the console, whose calibration takes a tick.
void StartOnce() {
  if (Started) return;
  Started = true;
  RuntimeStart(0, nullptr);
  DivideHandler runtimeHandler = GetDivideTrap();
  SetDivideTrap(FitQuotient);
  FakeTerminalIsStdout(true);
  ConsoleStart(CodePage::Analyser852);
  SetDivideTrap(runtimeHandler);
}
}  // namespace

void EndProcess(int) {
  if (!Running) std::abort();  // an end outside RunAsProgram
  longjmp(RunOver, 1);
}

uint32_t ProgramOffset(const void* address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

int RunAsProgram(void (*body)()) {
  StartOnce();
  RunEnd = TRunEnd{};
  Probe();
  CloseStandardChannel(StandardInput);
  CloseStandardChannel(StandardOutput);
  Probe();
  BindToTextConsole(StandardInput);
  OpenForReading(StandardInput);
  BindToTextConsole(StandardOutput);
  Create(StandardOutput);
  Running = true;
  if (setjmp(RunOver) == 0) {
    body();
    EndRun(0);
  }
  Running = false;
  // A table index out of range is never an answer to input.
  if (RunEnd.ExitCode == RunTimeCode::RangeCheck) std::abort();
  return RunEnd.ExitCode;
}

void SetCommandLine(int count, const char* const* arguments) {
  StartOnce();
  RuntimeStart(count, const_cast<char**>(arguments));
}

std::string ScratchFile(std::string_view name, std::string_view bytes) {
  static std::string directory;
  if (directory.empty()) {
    // Memory-backed where there is such a folder: a file is written for every input.
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/school-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    std::atexit([] { std::filesystem::remove_all(directory); });
  }
  std::string path = directory + "/" + std::string(name);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}
