#include "common/console_frame.h"

#include <string_view>

#include "platform/clocks.h"
#include "platform/terminal.h"
#include "platform/undo.h"

namespace {
// During a burst of output the terminal is drawn at most this often; the clock is read only
// every few writes.
constexpr int64_t FrameIntervalMs = 20;
constexpr unsigned WritesPerClockLook = 16;

void ForgetTerminal(ConsoleState& console) {
  int rows = 0;
  int columns = 0;
  TerminalSize(rows, columns);
  RenderForget(console.Shadow, rows, columns);
}

void SendFrame(ConsoleState& console, int length) {
  if (length > 0 && !TerminalWrite(std::string_view(console.Frame, static_cast<size_t>(length)))) {
    ForgetTerminal(console);
  }
}

// What undoes each step goes to the terminal first, so a signal's handler can put it back too.
void SetUpTerminalState() {
  TerminalAddRestoreBytes(Sequence::DefaultColours);
  TerminalAddRestoreBytes(Sequence::ShowCursor);
  TerminalAddRestoreBytes(Sequence::AutowrapOn);
  TerminalAddRestoreBytes(TerminalCapability("rmkx"));
  TerminalAddSetupBytes(Sequence::AutowrapOff);
  TerminalAddSetupBytes(TerminalCapability("smkx"));
}

// An undo step, which knows no console but the run's. A terminal that the shell owns again
// (the job was stopped, then ended) keeps the shell's lines.
void DrawLastFrame() {
  if (!TerminalInForeground()) return;
  DrawNow(Console);
  SendFrame(Console,
            RenderFinish(Console.Shadow, UpToDateModel(Console), Console.Frame, FrameBufferSize));
}
}  // namespace

ScreenModel& UpToDateModel(ConsoleState& console) {
  PendingApply(console.Pending, console.Model);
  return console.Model;
}

void DrawNow(ConsoleState& console) {
  if (!KeepsCells(console)) return;
  // After a stop the shell's lines cover the screen: draw it all.
  bool redraw = TerminalResized();
  if (TerminalContinued()) redraw = true;
  if (redraw) ForgetTerminal(console);
  SendFrame(console,
            RenderFrame(console.Shadow, UpToDateModel(console), console.Frame, FrameBufferSize));
  console.Clock.LastFrameMs = MonotonicMs();
}

void DrawSoon(ConsoleState& console) {
  if (!KeepsCells(console)) return;
  if (++console.Clock.WritesSinceLook < WritesPerClockLook) return;
  console.Clock.WritesSinceLook = 0;
  if (MonotonicMs() - console.Clock.LastFrameMs >= FrameIntervalMs) DrawNow(console);
}

void StartFrames(ConsoleState& console) {
  SetUpTerminalState();
  RegisterUndo(DrawLastFrame);
  ForgetTerminal(console);
  DrawNow(console);
}
