#include "common/console.h"

#include <cstring>

#include "common/console_delay.h"
#include "common/console_pending.h"
#include "common/console_state.h"
#include "common/keys.h"
#include "common/render.h"
#include "platform/codepage.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "platform/undo.h"
#include "platform/write_all.h"
#include "runtime/destination.h"
#include "runtime/run_end.h"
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
  ResetConsoleInput();
}

void BindStandardChannels() {
  BindToTextConsole(StandardInput);
  OpenForReading(StandardInput);
  BindToTextConsole(StandardOutput);
  Create(StandardOutput);
}

bool KeepsCells() {
  return Console.Mode != ConsoleMode::Batch;
}

// The terminal's own key strings, tried before the common built-in forms: extended keys, and the
// numeric keypad's keys as the keys printed on them. The keypad's corner capabilities (ka1 ...)
// name places, not keys (vt100's are its 1, 3, 2, 0 and '.'), so those keys come from the SS3
// forms, whose last byte names the key.
struct TerminfoKey {
  const char* Capability;
  int Key;
};

constexpr int X(uint8_t scanCode) {
  return ExtendedKey(scanCode);
}

constexpr TerminfoKey TerminfoKeys[] = {{"kcuu1", X(ScanCode::Up)},
                                        {"kcud1", X(ScanCode::Down)},
                                        {"kcub1", X(ScanCode::Left)},
                                        {"kcuf1", X(ScanCode::Right)},
                                        {"khome", X(ScanCode::Home)},
                                        {"kend", X(ScanCode::End)},
                                        {"kpp", X(ScanCode::PageUp)},
                                        {"knp", X(ScanCode::PageDown)},
                                        {"kich1", X(ScanCode::Insert)},
                                        {"kdch1", X(ScanCode::Delete)},
                                        {"kcbt", X(ScanCode::ShiftTab)},
                                        {"kf1", X(ScanCode::F1)},
                                        {"kf2", X(ScanCode::F1 + 1)},
                                        {"kf3", X(ScanCode::F1 + 2)},
                                        {"kf4", X(ScanCode::F1 + 3)},
                                        {"kf5", X(ScanCode::F1 + 4)},
                                        {"kf6", X(ScanCode::F1 + 5)},
                                        {"kf7", X(ScanCode::F1 + 6)},
                                        {"kf8", X(ScanCode::F1 + 7)},
                                        {"kf9", X(ScanCode::F1 + 8)},
                                        {"kf10", X(ScanCode::F1 + 9)},
                                        {"kf11", X(ScanCode::F11)},
                                        {"kf12", X(ScanCode::F12)},
                                        {"kent", '\r'},
                                        {"kpADD", '+'},
                                        {"kpSUB", '-'},
                                        {"kpMUL", '*'},
                                        {"kpDIV", '/'},
                                        {"kpDOT", '.'},
                                        {"kpCMA", ','},
                                        {"kpZRO", '0'}};

void LoadTerminalKeys() {
  for (const TerminfoKey& key : TerminfoKeys) {
    std::string_view sequence = TerminalCapability(key.Capability);
    if (!sequence.empty() && sequence[0] == '\x1b') AddKeySequence(sequence, key.Key);
  }
}

// Autowrap off, so the last cell never scrolls; keypad keys sent as the description names them.
// What undoes it goes to the terminal first, so a signal's handler can put it back too.
void SetUpTerminalState() {
  TerminalAddRestoreBytes(Sequence::DefaultColours);
  TerminalAddRestoreBytes(Sequence::ShowCursor);
  TerminalAddRestoreBytes(Sequence::AutowrapOn);
  TerminalAddRestoreBytes(TerminalCapability("rmkx"));
  TerminalAddSetupBytes(Sequence::AutowrapOff);
  TerminalAddSetupBytes(TerminalCapability("smkx"));
}

// The last frame and the cursor below the text, before the terminal is given back.
void DrawLastFrame() {
  DrawNow();
  SendFrame(RenderFinish(Shadow, UpToDateModel(), Frame, FrameBufferSize));
}

// The console device: text shown at the screen's cursor on the whole screen, not in TextAttr.
void DeviceWrite(std::string_view bytes) {
  ActOnSignals();
  ModelDeviceWrite(UpToDateModel(), bytes);
  DrawSoon();
}

// On the terminal the console draws, both devices write into the cells, with no buffer of their
// own: the cells are drawn at a bounded rate.
int WriteTextConsole(Destination&, std::string_view bytes) {
  ConsoleWrite(bytes);
  return 0;
}
int WriteConsoleDevice(Destination&, std::string_view bytes) {
  DeviceWrite(bytes);
  return 0;
}

// Code-page text for a terminal that the console does not draw (a report file or the standard
// output that is a terminal): every byte as its glyph, so that none acts as a control, and a
// line end as the terminal's own newline.
int WriteShownOnTerminal(Destination& to, std::string_view bytes) {
  char chunk[1024];
  size_t length = 0;
  for (char byte : bytes) {
    std::string_view shown = ShownOnTerminal(static_cast<uint8_t>(byte), to.LineEnd);
    if (shown.empty()) continue;  // the LF of a CR LF
    if (length + shown.size() > sizeof chunk) {
      if (int error = WriteAll(to.Fd, std::string_view(chunk, length)); error != 0) return error;
      length = 0;
    }
    std::memcpy(chunk + length, shown.data(), shown.size());
    length += shown.size();
  }
  return WriteAll(to.Fd, std::string_view(chunk, length));
}

// The console's devices, registered with the run-time in one call. With no terminal both line
// inputs are the standard input's lines, edited as the text console edits them, and both devices
// write to the standard output.
void RegisterDevices() {
  ConsoleDevices devices;
  devices.ReadTextConsole = TextConsoleReadLine;
  devices.ReadConsoleDevice = ConsoleDeviceReadLine;
  devices.LinesFromStandardInput = Console.Mode == ConsoleMode::Batch;
  devices.TerminalTextWriter = WriteShownOnTerminal;
  if (Console.Mode == ConsoleMode::Terminal) {
    devices.WriteTextConsole = WriteTextConsole;
    devices.WriteConsoleDevice = WriteConsoleDevice;
    devices.StandardOutputIsConsole = Console.OutputIsTerminal;
    devices.BeforeFileWait = DrawNow;
  }
  RegisterConsole(devices);
}
}  // namespace

ScreenModel& UpToDateModel() {
  PendingApply(Pending, Console.Model);
  return Console.Model;
}

void DrawNow() {
  if (Console.Mode != ConsoleMode::Terminal) return;
  // After a stop the shell's lines cover the screen: draw it all.
  bool redraw = TerminalResized();
  if (TerminalContinued()) redraw = true;
  if (redraw) ForgetTerminal();
  SendFrame(RenderFrame(Shadow, UpToDateModel(), Frame, FrameBufferSize));
  LastFrameMs = MonotonicMs();
}

void ConsoleStart(CodePage codePage) {
  SelectCodePage(codePage);
  ResetModel();
  Console.Mode = TerminalOpen() ? ConsoleMode::Terminal : ConsoleMode::Batch;
  Console.TypedLinesShown = Console.Mode == ConsoleMode::Batch && TypedLinesShowThemselves();
  if (Console.Mode == ConsoleMode::Terminal) {
    Console.OutputIsTerminal = TerminalIsStdout();
    LoadTerminalKeys();
    SetUpTerminalState();
    RegisterUndo(DrawLastFrame);
    ForgetTerminal();
    DrawNow();
  }
  CalibrateConsoleDelay();
  TextAttr = StartupAttr;
  RegisterDevices();
  BindStandardChannels();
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
  ActOnSignals();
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
  ActOnSignals();
  if (!KeepsCells()) {
    Put(StandardOutputDestination(), bytes);
    return;
  }
  if (!PendingAppend(Pending, bytes, TextAttr)) {
    PendingApply(Pending, Console.Model);
    if (!PendingAppend(Pending, bytes, TextAttr)) ModelWrite(Console.Model, bytes, TextAttr);
  }
  DrawSoon();
}
