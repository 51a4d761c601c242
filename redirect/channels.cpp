// The output switches of OutFile, the screen header and the key wait.
#include "redirect/redirect.h"

#include "common/console.h"
#include "common/open_screen.h"
#include "redirect/os_names.h"
#include "redirect/redirect_state.h"
#include "runtime/io_error.h"
#include "runtime/kept_file.h"

namespace {
// Closes OutFile as a required step, keeping the report's open file.
void CloseOutFile() {
  CloseKeepingFile(OutFile, Redirect.ReportFile);
  RequiredStep();
}
}  // namespace

void BindFileName(TextChannel& channel, const FileName& name) {
  char osName[OsNameCapacity];
  Bind(channel, OsNameOf(name, osName));
}

void NameReport(const FileName& name) {
  Redirect.OutFileName = name;
}

void ReportOutput(const FileName& name) {
  CloseOutFile();
  if (!name.Empty()) {
    // Another report: the file kept is not it.
    CloseKeptFile(Redirect.ReportFile);
    NameReport(name);
  }
  if (Redirect.ReportFile.Fd >= 0) {
    ReopenKeptFile(OutFile, Redirect.ReportFile);
    RequiredStep();
    return;
  }
  BindFileName(OutFile, Redirect.OutFileName);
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
  CloseOutFile();
  Bind(OutFile, "CON");
  Create(OutFile);
  RequiredStep();
}

BoundedText<255> GetOutFileName() {
  return Redirect.OutFileName.Text;
}

// With the report going to a named file, no pause.
void Header(const BoundedText<255>& title, int16_t pause) {
  OpenScreen(OutFile, title.View(), GetOutFileName().Empty() ? pause : 0, TitleWrites::LeftPending);
}

void WaitKey() {
  GetKey();
}
