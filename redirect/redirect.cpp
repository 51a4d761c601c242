// The binding of InFile and OutFile from the command line, once at start-up.
#include "redirect/redirect.h"

#include "platform/codepage_text.h"
#include "platform/files.h"
#include "redirect/internal.h"
#include "redirect/os_names.h"
#include "runtime/io_error.h"
#include "runtime/run_start.h"

namespace {
constexpr auto InputFallbackNotice =
    InCodePage852("Nem tudom az input file-t megnyitni, konzolról olvasok...");

BoundedText<255> InFileName;
int InFileParam = NoParam;

BoundedText<255> NamedBox(std::string_view label, const BoundedText<255>& name) {
  BoundedText<255> text = MakeText<255>(label);
  text.Append("\"");
  text.Append(name.View());
  text.Append("\"!!!");
  return text;
}

// Whether the report's name leads to the input file named on the command line, also when that
// file could not be opened for reading: emptying it would lose the database.
bool NamesInputFile(std::string_view reportName) {
  char input[OsNameCapacity];
  char report[OsNameCapacity];
  int inputLength = OsNameOf(InFileName, InFileParam, input, sizeof input - 1);
  if (InFileName.Empty() || reportName.size() >= sizeof report) return false;
  input[inputLength] = 0;
  reportName.copy(report, reportName.size());
  report[reportName.size()] = 0;
  return NamesSameFile(input, report);
}

// The report starts on an empty file. An existing file is cut to length 0 in place, so that a
// link keeps pointing where it did and a device is written to, never removed; the database
// file being read is never emptied.
void EmptyReportFile(const BoundedText<255>& name, int param) {
  BindFileName(OutFile, name, param);
  char osName[OsNameCapacity];
  int length = OsNameOf(name, param, osName, sizeof osName);
  std::string_view reportName(osName, static_cast<size_t>(length));
  if (NamesOpenFile(InFile, reportName) || NamesInputFile(reportName)) {
    RecordIoError(IoCode::AccessDenied);
  } else {
    Create(OutFile);
  }
  RequiredStep();
}
}  // namespace

void ConsoleInput() {
  Bind(InFile, "CON");
  OpenForReading(InFile);
  RequiredStep();
}

void FileInput(const BoundedText<255>& name, int param) {
  if (!name.Empty()) {
    InFileName = name;
    InFileParam = param;
  }
  BindFileName(InFile, InFileName, InFileParam);
  OpenForReading(InFile);
  if (Probe() != 0) {
    MessageBox(MakeText<255>(InputFallbackNotice.View()));
    ConsoleInput();
  }
}

void RedirectStart() {
  int count = CommandLineParameterCount();
  if (count == 1 || count == 2) InstallExitNotice();
  if (count == 0) {
    ConsoleInput();
    ConsoleOutput();
    return;
  }
  if (count > 2) return;
  BoundedText<255> input = ParamText(1);
  MessageBox(NamedBox("File-Input: ", input));
  FileInput(input, 1);
  if (count == 1) {
    ConsoleOutput();
    return;
  }
  BoundedText<255> report = ParamText(2);
  MessageBox(NamedBox("File-Output: ", report));
  EmptyReportFile(report, 2);
  ReportOutput(report, 2);
}
