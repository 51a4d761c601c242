// The output switches of OutFile, the screen header and the key wait.
#include "common/console.h"
#include "redirect/internal.h"
#include "redirect/os_names.h"
#include "redirect/redirect.h"
#include "runtime/io_error.h"

namespace {
BoundedText<255> OutFileName;
int OutFileParam = NoParam;
}  // namespace

void BindFileName(TextChannel& channel, const BoundedText<255>& name, int param) {
  char osName[OsNameCapacity];
  int length = OsNameOf(name, param, osName, sizeof osName);
  Bind(channel, std::string_view(osName, static_cast<size_t>(length)));
}

void ReportOutput(const BoundedText<255>& name, int param) {
  Close(OutFile);
  RequiredStep();
  if (!name.Empty()) {
    OutFileName = name;
    OutFileParam = param;
  }
  BindFileName(OutFile, OutFileName, OutFileParam);
  ProbeForReading(OutFile);
  // A file that exists but may not be read is still appended to: creating it anew would cut
  // away what this run wrote before.
  int probe = Probe();
  if (probe != 0 && probe != IoCode::AccessDenied) {
    Create(OutFile);
  } else {
    OpenForAppending(OutFile);
  }
  RequiredStep();
}

void ConsoleOutput() {
  Close(OutFile);
  RequiredStep();
  Bind(OutFile, "CON");
  Create(OutFile);
  RequiredStep();
}

BoundedText<255> GetOutFileName() {
  return OutFileName;
}

void Header(const BoundedText<255>& title, int16_t pause) {
  if (GetOutFileName().Empty()) {
    if (pause < 0) {
      GetKey();
    } else {
      PauseMs(static_cast<uint16_t>(pause * 100));
    }
  }
  ClearWindow();
  Write(OutFile, title.View(), title.Length / 2 + 40);
  WriteLineEnd(OutFile);
}

void WaitKey() {
  GetKey();
}
