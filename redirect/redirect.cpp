// The binding of InFile and OutFile from the command line, once at start-up.
#include "redirect/redirect.h"

#include "platform/codepage_text.h"
#include "platform/files.h"
#include "redirect/os_names.h"
#include "redirect/redirect_state.h"
#include "redirect/run_files.h"
#include "runtime/io_error.h"
#include "runtime/run_start.h"

namespace {
constexpr auto InputFallbackNotice =
    InCodePage852("Nem tudom az input file-t megnyitni, konzolról olvasok...");

constexpr std::string_view ConsoleDeviceName = "CON";

BoundedText<255> NamedBox(std::string_view label, const BoundedText<255>& name) {
  BoundedText<255> text = MakeText<255>(label);
  text.Append("\"");
  text.Append(name.View());
  text.Append("\"!!!");
  return text;
}

// Where two of the run's files are one that may not be, the run ends with error 5; a report
// just opened is closed as it was found.
void RefuseSharedFiles(const FileName& database) {
  if (!RunFilesRefused(database)) return;
  if (OutFile.Bound == Binding::File) Close(OutFile);
  RecordIoError(IoCode::AccessDenied);
  RequiredStep();
}

// The report starts on an empty file, created here and written to the end through this open
// file, whatever its name comes to lead to. It is opened first and checked, then emptied: an
// existing file is cut to length 0 in place, so that a link keeps pointing where it did and a
// device is written to, never removed; the database file being read, or the standard output's,
// is never emptied.
void EmptyReportFile(const FileName& name) {
  FileName report = name;
  BindFileName(OutFile, report);
  CreateKeeping(OutFile);
  RequiredStep();
  // The terminal that the console draws, by any of its names, is the console device: the
  // report's bytes go through the screen's cells as CON's do, never past them.
  if (ReportIsConsoleTerminal()) {
    report = FileName(MakeText<255>(ConsoleDeviceName));
    BindFileName(OutFile, report);
    CreateKeeping(OutFile);
    RequiredStep();
  }
  RefuseSharedFiles(Redirect.InFileName);
  CutToEmpty(OutFile);
  RequiredStep();
  NameReport(report);
}
}  // namespace

void ConsoleInput() {
  Bind(InFile, ConsoleDeviceName);
  OpenForReading(InFile);
  RequiredStep();
}

void FileInput(const FileName& name) {
  if (!name.Empty()) Redirect.InFileName = name;
  BindFileName(InFile, Redirect.InFileName);
  OpenForReading(InFile);
  if (Probe() != 0) {
    MessageBox(MakeText<255>(InputFallbackNotice.View()));
    ConsoleInput();
  }
}

void RedirectStart() {
  int count = CommandLineParameterCount();
  if (count == 1 || count == 2) InstallExitNotice();
  // Before the first byte of the screen, which may be the database's own file.
  RefuseSharedFiles(count == 1 || count == 2 ? FileName(ParamText(1), 1) : FileName());
  if (count == 0) {
    ConsoleInput();
    ConsoleOutput();
    return;
  }
  if (count > 2) return;
  BoundedText<255> input = ParamText(1);
  MessageBox(NamedBox("File-Input: ", input));
  FileInput({input, 1});
  if (count == 1) {
    ConsoleOutput();
    return;
  }
  BoundedText<255> report = ParamText(2);
  MessageBox(NamedBox("File-Output: ", report));
  EmptyReportFile({report, 2});
}
