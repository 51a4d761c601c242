// The analyser's whole run over an arbitrary database file, as `schooldb FILE REPORT`: start-up
// of the redirection, the entry, the split, the searches and the result screens into a report.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/support/seam.h"
#include "redirect/redirect.h"
#include "runtime/io_error.h"
#include "schooldb/analyser.h"

namespace {
std::string DatabasePath;
std::string ReportPath;

// The analyser's main program after the console's start-up.
void RunSchooldb() {
  RedirectStart();
  RunAnalyser();
  Close(OutFile);
  RequiredStep();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DatabasePath = ScratchFile("school.dat", bytes);
  ReportPath = ScratchFile("report.txt", "an earlier report");
  const char* arguments[] = {"schooldb", DatabasePath.c_str(), ReportPath.c_str()};
  SetCommandLine(3, arguments);
  Analyser = AnalyserState{};
  int code = RunAsProgram(RunSchooldb);
  // A file that ends before the entry is complete stops with 100; anything else ends normally.
  FuzzExpect(code == 0 || code == IoCode::ReadPastEnd);
  if (code == 0) {
    FuzzExpect(Analyser.StudentCount >= 1 && Analyser.StudentCount <= MaxElem);
    FuzzExpect(Analyser.GirlCount + Analyser.BoyCount == Analyser.StudentCount);
  }
  return 0;
}
