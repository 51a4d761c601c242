#include "common/console.h"

#include "common/console_delay.h"
#include "common/console_pending.h"
#include "common/console_state.h"
#include "platform/codepage.h"
#include "platform/render.h"
#include "platform/signals.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "runtime/text_channel.h"

uint8_t TextAttr = 0x07;
// The terminal's own default colours, which the console cannot read back on Linux.
uint8_t StartupAttr = 0x07;

ConsoleState Console;

namespace {
// During a burst of output the terminal is drawn at most this often; the clock is read only
// every few writes.
constexpr int64_t FrameIntervalMs = 20;
constexpr unsigned WritesPerClockLook = 16;

PendingText Pending;
RenderShadow Shadow;
char Frame[FrameBufferSize];
int64_t LastFrameMs = 0;
unsigned WritesSinceClockLook = 0;

void ForgetTerminal() {
  int rows = 0;
  int columns = 0;
  TerminalSize(rows, columns);
  RenderForget(Shadow, rows, columns);
}

void SendFrame(int length) {
  if (length > 0 && !TerminalWrite(std::string_view(Frame, static_cast<size_t>(length)))) {
    ForgetTerminal();
  }
}

void DrawSoon() {
  if (Console.Mode != ConsoleMode::Terminal) return;
  if (++WritesSinceClockLook < WritesPerClockLook) return;
  WritesSinceClockLook = 0;
  if (MonotonicMs() - LastFrameMs >= FrameIntervalMs) DrawNow();
}

void ResetModel() {
  Pending.Length = 0;
  Pending.SegmentCount = 0;
  ModelReset(Console.Model, StartupAttr);
  TextAttr = StartupAttr;
  Console.Stopped = false;
  ResetConsoleInput();
}

void BindStandardChannels() {
  AssignConsole(Input);
  Reset(Input);
  AssignConsole(Output);
  Rewrite(Output);
}

// The screen is the standard output. A screen reports no failure: a refused write loses that
// text only, the same whatever the amount written before it.
void WriteStdout(std::string_view bytes) {
  StdoutWrite(bytes);
}

bool KeepsCells() {
  return Console.Mode != ConsoleMode::Batch;
}
}  // namespace

ScreenModel& UpToDateModel() {
  PendingApply(Pending, Console.Model);
  return Console.Model;
}

void DrawNow() {
  if (Console.Mode != ConsoleMode::Terminal) return;
  if (TerminalResized()) ForgetTerminal();
  SendFrame(RenderFrame(Shadow, UpToDateModel(), Frame, FrameBufferSize));
  LastFrameMs = MonotonicMs();
}

void ConsoleStart(CodePage codePage) {
  SelectCodePage(codePage);
  ResetModel();
  Console.Mode = TerminalOpen() ? ConsoleMode::Terminal : ConsoleMode::Batch;
  if (Console.Mode == ConsoleMode::Terminal) {
    Console.OutputIsTerminal = TerminalIsStdout();
    ForgetTerminal();
    DrawNow();
  }
  CalibrateConsoleDelay();
  TextAttr = StartupAttr;
  BindStandardChannels();
}

void ConsoleStartForTesting(CodePage codePage) {
  SelectCodePage(codePage);
  Console.Mode = ConsoleMode::ModelOnly;
  Console.OutputIsTerminal = false;
  ResetModel();
  BindStandardChannels();
}

void ConsoleStop() {
  if (Console.Mode != ConsoleMode::Terminal || Console.Stopped) return;
  Console.Stopped = true;
  DrawNow();
  SendFrame(RenderFinish(Shadow, UpToDateModel(), Frame, FrameBufferSize));
  TerminalRestore();
}

ConsoleMode CurrentConsoleMode() {
  return Console.Mode;
}
bool HaveTerminal() {
  return Console.Mode == ConsoleMode::Terminal;
}
bool StdoutIsTerminal() {
  return Console.OutputIsTerminal;
}

void SetForeground(int color) {
  if (color > 15) color = (color & 15) | 128;
  TextAttr = static_cast<uint8_t>((TextAttr & 0x70) | color);
}

void SetBackground(int color) {
  TextAttr = static_cast<uint8_t>((TextAttr & 0x8F) | ((color & 7) << 4));
}

void Highlight() {
  TextAttr = static_cast<uint8_t>(TextAttr | 8);
}
void NormalText() {
  TextAttr = StartupAttr;
}

void ClearWindow() {
  PollSignals();
  if (!KeepsCells()) return;
  ModelClearWindow(UpToDateModel(), TextAttr);
  DrawSoon();
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > ScreenColumns || y1 < 1 || y1 > y2 || y2 > ScreenRows) return;
  ModelSetWindow(UpToDateModel(), ConsoleWindow{x1 - 1, y1 - 1, x2 - 1, y2 - 1});
}

void ReadTextScreen(TTextScreen& copy) {
  ModelCopyOut(UpToDateModel(), copy);
}

void WriteTextScreen(const TTextScreen& copy) {
  ModelCopyIn(UpToDateModel(), copy);
  DrawSoon();
}

int CursorColumn() {
  return UpToDateModel().CursorColumn + 1;
}
int CursorRow() {
  return UpToDateModel().CursorRow + 1;
}

void ConsoleWrite(std::string_view bytes) {
  PollSignals();
  if (!KeepsCells()) {
    WriteStdout(bytes);
    return;
  }
  if (!PendingAppend(Pending, bytes, TextAttr)) {
    PendingApply(Pending, Console.Model);
    if (!PendingAppend(Pending, bytes, TextAttr)) ModelWrite(Console.Model, bytes, TextAttr);
  }
  DrawSoon();
}

void DeviceWrite(std::string_view bytes) {
  PollSignals();
  if (!KeepsCells()) {
    WriteStdout(bytes);
    return;
  }
  ModelDeviceWrite(UpToDateModel(), bytes);
  DrawSoon();
}
