#include "runtime/help.h"

#include "runtime/io_error.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "runtime/text_channel.h"

namespace {
// Through the standard output's channel, so that a refused write ends the run as any other does.
[[noreturn]] void Answer(std::string_view first, std::string_view second) {
  Write(StandardOutput, first);
  Write(StandardOutput, second);
  Close(StandardOutput);
  RequiredStep();
  EndRun(0);
}
}  // namespace

void AnswerHelpOrVersion(std::string_view programName, std::string_view usage) {
  if (CommandLineParameterCount() != 1) return;
  std::string_view parameter = CommandLineParameter(1);
  if (parameter == "--help") Answer(usage, "");
  if (parameter == "--version") Answer(programName, " " SCHOOL_VERSION "\n");
}
