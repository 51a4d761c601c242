// schooldb: lists a school with each student's age, splits it into girls and boys and finds the
// oldest of each.
#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "redirect/redirect.h"
#include "runtime/help.h"
#include "runtime/io_error.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "schooldb/analyser.h"

namespace {
constexpr std::string_view Usage =
    "Usage: schooldb [DATABASE [REPORT]]\n"
    "Lists a school's students with their ages, the girls and the boys apart, and finds the\n"
    "oldest girl and boy.\n"
    "  (no parameter)   the entry is typed at the terminal, the results go to the standard output\n"
    "  DATABASE         the entry is read from this file ('' for the standard input)\n"
    "  DATABASE REPORT  and the results go into REPORT, emptied first\n"
    "Three or more parameters are ignored. A file named --help is reached as ./--help.\n"
    "See schooldb(1).\n";
}  // namespace

int main(int argc, char** argv) {
  RuntimeStart(argc, argv);
  AnswerHelpOrVersion("schooldb", Usage);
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
