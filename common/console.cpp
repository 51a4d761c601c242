/*
 * Brings the run's one console from reset to usable, choosing terminal or batch mode once; the
 * drawing set-up and device registration that follow depend on that choice.
 */
#include "common/console.h"

#include "common/console_devices.h"
#include "common/console_frame.h"
#include "common/terminal_keys.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "runtime/text_channel.h"

namespace {
void ResetModel(ConsoleState& console) {
  // Writes still pending would otherwise be put into the fresh cells by the next UpToDateModel.
  console.Pending.Length = 0;
  console.Pending.SegmentCount = 0;
  ModelReset(console.Model, console.StartupAttr);
  console.TextAttr = console.StartupAttr;
  ResetConsoleInput(console);
}

void BindStandardChannels() {
  BindToTextConsole(StandardInput);
  OpenForReading(StandardInput);
  BindToTextConsole(StandardOutput);
  Create(StandardOutput);
}
}  // namespace

void ConsoleStart(CodePage codePage) {
  ConsoleState& console = Console;
  SelectCodePage(codePage);
  ResetModel(console);
  console.Mode = TerminalOpen() ? ConsoleMode::Terminal : ConsoleMode::Batch;
  // In batch mode this keeps EditFromStandardInput from echoing a line the terminal has already
  // shown.
  console.TypedLinesShown = !KeepsCells(console) && TypedLinesShowThemselves();
  if (KeepsCells(console)) {
    console.OutputIsTerminal = TerminalIsStdout();
    LoadTerminalKeys(console.Decoder);
    StartFrames(console);
  }
  CalibrateConsoleDelay(console);
  console.TextAttr = console.StartupAttr;
  // Reads the mode and OutputIsTerminal, so both must be settled by now.
  RegisterDevices(console);
  BindStandardChannels();
}
