// The keyboard side of the console: key waits and line input with its editing keys.
#include <cstring>

#include "common/console.h"
#include "common/console_state.h"
#include "common/line_editor.h"
#include "platform/io_codes.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "runtime/run_end.h"
#include "runtime/text_channel.h"

namespace {
constexpr uint8_t EnterKey = 13;
constexpr int ReadChunk = 64;

LineEditor Editor;

// The next key from the terminal. False when no key can come.
bool NextKey(int& key) {
  if (KeyDecoderNext(Console.Decoder, key)) return true;
  DrawNow();
  for (;;) {
    int64_t now = MonotonicMs();
    char bytes[ReadChunk];
    int got = TerminalRead(bytes, ReadChunk, KeyDecoderWaitMs(Console.Decoder, now));
    if (got < 0) return false;
    now = MonotonicMs();
    for (int i = 0; i < got; ++i) {
      KeyDecoderFeed(Console.Decoder, static_cast<uint8_t>(bytes[i]), now);
    }
    KeyDecoderTick(Console.Decoder, now);
    if (KeyDecoderNext(Console.Decoder, key)) return true;
    // A signal or a resize ends the wait early; both are dealt with before waiting again.
    ActOnSignals();
    DrawNow();
  }
}

void ShowEcho(std::string_view echo, bool device) {
  for (char command : echo) {
    if (command == EchoEraseBack) {
      if (device) {
        ModelDeviceEraseBack(UpToDateModel());
      } else {
        ModelEraseBack(UpToDateModel(), TextAttr);
      }
    } else if (device) {
      ModelDeviceWrite(UpToDateModel(), std::string_view(&command, 1));
    } else {
      ModelWrite(UpToDateModel(), std::string_view(&command, 1), TextAttr);
    }
  }
}

// Keys from the keyboard, echoed as they are edited.
bool EditFromKeys(bool device) {
  int key = 0;
  for (;;) {
    if (!NextKey(key)) return Editor.Length > 0;
    bool done = LineEditorFeed(Editor, key);
    ShowEcho(LineEditorTakeEcho(Editor), device);
    if (done) break;
  }
  if (device) {
    ModelDeviceWrite(UpToDateModel(), "\r\n");
  } else {
    ModelWrite(UpToDateModel(), "\r\n", TextAttr);
  }
  return true;
}

// Bytes of the standard input with the same editing keys; a line ends at CR, LF or CR LF, the
// input at its end or at the byte 0x1A. The text console echoes the line once it is complete,
// unless a terminal in line mode has shown it as it was typed; the console device, being the
// standard streams, does not.
bool EditFromStandardInput(bool device) {
  if (Console.InputEnded) return false;
  bool anyByte = false;
  for (;;) {
    // Input that never ends a line must not keep a break or termination waiting.
    ActOnSignals();
    int byte = StdinReadByte();
    if (byte == Interrupted) continue;
    if (Console.SkipLineFeed) {
      Console.SkipLineFeed = false;
      if (byte == '\n') continue;
    }
    if (byte < 0 || byte == EndOfInputByte) {
      Console.InputEnded = true;
      if (!anyByte) return false;
      break;
    }
    anyByte = true;
    if (byte == '\r' || byte == '\n') {
      Console.SkipLineFeed = byte == '\r';
      break;
    }
    LineEditorFeed(Editor, byte);
    LineEditorTakeEcho(Editor);
  }
  if (!device && !Console.TypedLinesShown) {
    ConsoleWrite(LineEditorText(Editor));
    ConsoleWrite("\r\n");
  }
  return true;
}

int ReadEditedLine(char* buffer, int capacity, bool device) {
  ActOnSignals();
  LineEditorStart(
      Editor, std::string_view(Console.PreviousLine, static_cast<size_t>(Console.PreviousLength)));
  bool gotLine =
      Console.Mode == ConsoleMode::Batch ? EditFromStandardInput(device) : EditFromKeys(device);
  if (!gotLine) return -1;
  std::string_view line = LineEditorText(Editor);
  std::memcpy(Console.PreviousLine, line.data(), line.size());
  Console.PreviousLength = static_cast<int>(line.size());
  int length = static_cast<int>(line.size());
  if (length > capacity - 2) length = capacity - 2 > 0 ? capacity - 2 : 0;
  std::memcpy(buffer, line.data(), static_cast<size_t>(length));
  if (length + 2 <= capacity) {
    buffer[length++] = '\r';
    buffer[length++] = '\n';
  }
  return length;
}
}  // namespace

void ResetConsoleInput() {
  KeyDecoderReset(Console.Decoder);
  Console.HavePendingScanCode = false;
  Console.PreviousLength = 0;
  Console.SkipLineFeed = false;
  Console.InputEnded = false;
}

uint8_t GetKey() {
  ActOnSignals();
  if (Console.HavePendingScanCode) {
    Console.HavePendingScanCode = false;
    return Console.PendingScanCode;
  }
  // No keyboard to wait for: the wait ends at once, as Enter would end it.
  if (Console.Mode == ConsoleMode::Batch) return EnterKey;
  int key = 0;
  if (!NextKey(key)) return EnterKey;
  if (key >= ExtendedKeyBase) {
    Console.PendingScanCode = static_cast<uint8_t>(key - ExtendedKeyBase);
    Console.HavePendingScanCode = true;
    return 0;
  }
  return static_cast<uint8_t>(key);
}

int TextConsoleReadLine(char* buffer, int capacity) {
  return ReadEditedLine(buffer, capacity, false);
}

int ConsoleDeviceReadLine(char* buffer, int capacity) {
  return ReadEditedLine(buffer, capacity, true);
}
