// The output switches of OutFile, the screen header and the key wait.
#include "redirect/redirect.h"

#include "common/console.h"
#include "common/open_screen.h"
#include "redirect/os_names.h"
#include "redirect/redirect_state.h"
#include "runtime/io_error.h"
#include "runtime/kept_file.h"

namespace {
FileName OutFileName;
// The report's own file while OutFile is bound elsewhere: the report goes on into the file that
// was checked and created, whatever its name leads to by then, and a named pipe's reader sees one
// stream to the end.
KeptFile ReportFile;

// Closes OutFile as a required step, keeping the report's open file.
void CloseOutFile() {
  CloseKeepingFile(OutFile, ReportFile);
  RequiredStep();
}
}  // namespace

void BindFileName(TextChannel& channel, const FileName& name) {
  char osName[OsNameCapacity];
  Bind(channel, OsNameOf(name, osName));
}

void NameReport(const FileName& name) {
  OutFileName = name;
}

void ReportOutput(const FileName& name) {
  CloseOutFile();
  if (!name.Empty()) {
    // Another report: the file kept is not it.
    CloseKeptFile(ReportFile);
    NameReport(name);
  }
  if (ReportFile.Fd >= 0) {
    ReopenKeptFile(OutFile, ReportFile);
    RequiredStep();
    return;
  }
  BindFileName(OutFile, OutFileName);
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
  return OutFileName.Text;
}

// With the report going to a named file, no pause.
void Header(const BoundedText<255>& title, int16_t pause) {
  OpenScreen(OutFile, title.View(), GetOutFileName().Empty() ? pause : 0, TitleWrites::LeftPending);
}

void WaitKey() {
  GetKey();
}
