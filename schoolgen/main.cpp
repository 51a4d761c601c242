#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "schoolgen/generator.h"

int main(int argc, char** argv) {
  RuntimeStart(argc, argv);
  DelayGuardStart();
  ConsoleStart(CodePage::Generator437);
  GeneratorMain();
  EndRun(0);
}
