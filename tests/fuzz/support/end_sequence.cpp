// The run-time support's entry points with an end sequence that returns to the fuzz target.
#include <setjmp.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fuzz/support/seam.h"
#include "runtime/checked_table.h"
#include "runtime/io_error.h"
#include "runtime/system.h"
#include "runtime/text_channel.h"

ExitRoutine ExitProc = nullptr;
int ExitCode = 0;
bool ErrorAddrRecorded = false;
// Holds a value only while ErrorAddrRecorded is true: RunAsProgram and Halt clear the flag and
// leave the old address here.
uint32_t ErrorAddr = 0;

namespace {
jmp_buf RunEnd;
bool Running = false;
int ArgumentCount = 0;
const char* const* Arguments = nullptr;

void CloseStandardChannel(TextChannel& channel) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
}

[[noreturn]] void EndSequence() {
  if (!Running) std::abort();  // an end outside RunAsProgram
  while (ExitProc != nullptr) {
    ExitRoutine routine = ExitProc;
    // Cleared before the call, so a routine can install the next one for this loop, and a routine
    // that itself calls Halt re-enters the sequence without being run a second time.
    ExitProc = nullptr;
    routine();
  }
  IOResult();
  CloseStandardChannel(Input);
  CloseStandardChannel(Output);
  IOResult();
  // Lands at the setjmp in RunAsProgram, whose frame must still be live; the Running check above
  // ensures that.
  longjmp(RunEnd, 1);
}
}  // namespace

int RunAsProgram(void (*body)()) {
  ExitProc = nullptr;
  ExitCode = 0;
  ErrorAddrRecorded = false;
  IOResult();
  CloseStandardChannel(Input);
  CloseStandardChannel(Output);
  IOResult();
  AssignConsole(Input);
  Reset(Input);
  AssignConsole(Output);
  Rewrite(Output);
  Running = true;
  // The first pass gives 0 and runs the body; every end comes back here with 1 and skips it. A
  // body that simply returns goes through Halt(0), so it gets the same exit routines and closings.
  if (setjmp(RunEnd) == 0) {
    body();
    Halt(0);
  }
  Running = false;
  return ExitCode;
}

void SetCommandLine(int count, const char* const* arguments) {
  ArgumentCount = count;
  // Only the pointer is kept, so the caller's array and its strings must outlive the run that
  // reads them.
  Arguments = arguments;
}

int ParamCount() {
  return ArgumentCount > 0 ? ArgumentCount - 1 : 0;
}

const char* ParamStr(int index) {
  return index >= 0 && index < ArgumentCount ? Arguments[index] : "";
}

void RuntimeStart(int argc, char** argv) {
  SetCommandLine(argc, argv);
}

uint32_t ProgramOffset(const void* address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

void RunErrorAt(int code, const void* location) {
  ExitCode = code;
  ErrorAddrRecorded = true;
  ErrorAddr = ProgramOffset(location);
  EndSequence();
}

void RunError(int code) {
  RunErrorAt(code, __builtin_return_address(0));
}

void RangeCheckFailed() {
  std::abort();
}

void Halt(int code) {
  ExitCode = code;
  ErrorAddrRecorded = false;
  EndSequence();
}

std::string ScratchFile(std::string_view name, std::string_view bytes) {
  static std::string directory;
  if (directory.empty()) {
    // Memory-backed where there is such a folder: a file is written for every input.
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/school-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    // Registered after the static string was constructed, so at exit this runs before that string
    // is destroyed.
    std::atexit([] { std::filesystem::remove_all(directory); });
  }
  std::string path = directory + "/" + std::string(name);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}
