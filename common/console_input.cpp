#include "common/console_input.h"

#include <cstring>
#include <string_view>

#include "common/console_frame.h"
#include "common/console_output.h"
#include "platform/clocks.h"
#include "platform/io_codes.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "runtime/run_end.h"
#include "runtime/text_channel.h"

namespace {
constexpr uint8_t EnterKey = 13;
constexpr int ReadChunk = 64;

// The next key from the terminal. False when no key can come.
bool NextKey(ConsoleState& console, int& key) {
  KeyDecoder& decoder = console.Decoder;
  if (KeyDecoderNext(decoder, key)) return true;
  DrawNow(console);
  for (;;) {
    int64_t now = MonotonicMs();
    char bytes[ReadChunk];
    int got = TerminalRead(bytes, ReadChunk, KeyDecoderWaitMs(decoder, now));
    if (got < 0) return false;
    now = MonotonicMs();
    for (int i = 0; i < got; ++i) KeyDecoderFeed(decoder, static_cast<uint8_t>(bytes[i]), now);
    KeyDecoderTick(decoder, now);
    if (KeyDecoderNext(decoder, key)) return true;
    // A signal or a resize ends the wait early; both are dealt with before waiting again.
    ActOnSignals();
    DrawNow(console);
  }
}

void ShowEcho(ConsoleState& console, const DeviceDescription& device, std::string_view echo) {
  for (char command : echo) {
    if (command == EchoEraseBack) {
      ModelEraseBack(UpToDateModel(console), device, console.TextAttr);
    } else {
      ModelWrite(UpToDateModel(console), device, std::string_view(&command, 1), console.TextAttr);
    }
  }
}

// Keys from the keyboard, echoed as they are edited.
bool EditFromKeys(ConsoleState& console, const DeviceDescription& device) {
  int key = 0;
  for (;;) {
    if (!NextKey(console, key)) return console.Editor.Length > 0;
    bool done = LineEditorFeed(console.Editor, key);
    ShowEcho(console, device, LineEditorTakeEcho(console.Editor));
    if (done) break;
  }
  ModelWrite(UpToDateModel(console), device, "\r\n", console.TextAttr);
  return true;
}

// Bytes of the standard input with the same editing keys; a line ends at CR, LF or CR LF, the
// input at its end or at the byte 0x1A. The text console echoes the line once it is complete,
// unless a terminal in line mode has shown it as it was typed; the console device, being the
// standard streams, does not.
bool EditFromStandardInput(ConsoleState& console, const DeviceDescription& device) {
  if (console.InputEnded) return false;
  bool anyByte = false;
  for (;;) {
    // Input that never ends a line must not keep a break or termination waiting.
    ActOnSignals();
    int byte = StdinReadByte();
    if (byte == Interrupted) continue;
    if (console.LineEnd.IsSecondHalf(static_cast<uint8_t>(byte))) continue;
    if (byte < 0 || byte == EndOfInputByte) {
      console.InputEnded = true;
      if (!anyByte) return false;
      break;
    }
    anyByte = true;
    if (LineEndFold::EndsLine(static_cast<uint8_t>(byte))) break;
    LineEditorFeed(console.Editor, byte);
    LineEditorTakeEcho(console.Editor);
  }
  if (device == Device::TextConsole && !console.TypedLinesShown) {
    ConsoleWrite(console, LineEditorText(console.Editor));
    ConsoleWrite(console, "\r\n");
  }
  return true;
}

void KeepAsPrevious(ConsoleState& console, std::string_view line) {
  std::memcpy(console.PreviousLine, line.data(), line.size());
  console.PreviousLength = static_cast<int>(line.size());
}
}  // namespace

void ResetConsoleInput(ConsoleState& console) {
  KeyDecoderReset(console.Decoder);
  console.HavePendingScanCode = false;
  console.PreviousLength = 0;
  console.LineEnd = LineEndFold{};
  console.InputEnded = false;
}

uint8_t GetKey() {
  ActOnSignals();
  if (Console.HavePendingScanCode) {
    Console.HavePendingScanCode = false;
    return Console.PendingScanCode;
  }
  // No keyboard to wait for: the wait ends at once, as Enter would end it.
  if (!KeepsCells(Console)) return EnterKey;
  int key = 0;
  if (!NextKey(Console, key)) return EnterKey;
  if (key >= ExtendedKeyBase) {
    Console.PendingScanCode = static_cast<uint8_t>(key - ExtendedKeyBase);
    Console.HavePendingScanCode = true;
    return 0;
  }
  return static_cast<uint8_t>(key);
}

int ReadEditedLine(ConsoleState& console, const DeviceDescription& device, char* buffer,
                   int capacity) {
  ActOnSignals();
  LineEditorStart(console.Editor, std::string_view(console.PreviousLine,
                                                   static_cast<size_t>(console.PreviousLength)));
  bool gotLine =
      KeepsCells(console) ? EditFromKeys(console, device) : EditFromStandardInput(console, device);
  if (!gotLine) return -1;
  std::string_view line = LineEditorText(console.Editor);
  KeepAsPrevious(console, line);
  int length = static_cast<int>(line.size());
  if (length > capacity - 2) length = capacity - 2 > 0 ? capacity - 2 : 0;
  std::memcpy(buffer, line.data(), static_cast<size_t>(length));
  if (length + 2 <= capacity) {
    buffer[length++] = '\r';
    buffer[length++] = '\n';
  }
  return length;
}
