// schooldb: lists a school with each student's age, splits it into girls and boys and finds the
// oldest of each.
#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "redirect/redirect.h"
#include "runtime/io_error.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "schooldb/analyser.h"

int main(int argc, char** argv) {
  RuntimeStart(argc, argv);
  DelayGuardStart();
  ConsoleStart(CodePage::Analyser852);
  RedirectStart();
  RunAnalyser();
  // The report is complete only once written out: a refused write there must not end the run
  // as a success, and the notice is still installed to show it.
  Close(OutFile);
  RequiredStep();
  EndRun(0);
}
