/*
 * Sets up the runtime, answers help and version requests before anything else starts, then starts
 * the delay guard and the console in code page 437, runs the generator and ends with code 0.
 */
#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "runtime/help.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "schoolgen/generator.h"

namespace {
constexpr std::string_view Usage =
    "Usage: schoolgen\n"
    "Writes a database file of random students for schooldb: asks for the file's name (.dat is\n"
    "added) and the number of students, and lists every student as it writes it.\n"
    "See schoolgen(1).\n";
}  // namespace

int main(int argc, char** argv) {
  RuntimeStart(argc, argv);
  AnswerHelpOrVersion("schoolgen", Usage);
  DelayGuardStart();
  ConsoleStart(CodePage::Generator437);
  GeneratorMain();
  EndRun(0);
}
