/*
 * Edits one input line from keys fed one at a time and gathers in Echo the bytes that make the
 * display follow. LineEditorStart comes first; after it, LineEditorFeed changes Line and Echo
 * together through AppendKey and EraseOne, until Enter makes it return true. LineEditorText and
 * LineEditorTakeEcho hand out views into the editor, not copies.
 */
#include "common/line_editor.h"

namespace {
// Enter is CR; Ctrl-J (LF) is a key below space like the others.
constexpr int KeyEnter = 0x0D;
constexpr int KeyBackspace = 0x08;
constexpr int KeyDelete = 0x7F;
constexpr int KeyCtrlS = 0x13;
constexpr int KeyEscape = 0x1B;
constexpr int KeyCtrlA = 0x01;
constexpr int KeyCtrlD = 0x04;
constexpr int KeyCtrlF = 0x06;

// One key echoes at most a whole line, so an echo taken after every key always fits.
void Echo(LineEditor& editor, char command) {
  if (editor.EchoLength < MaxEchoLength) editor.Echo[editor.EchoLength++] = command;
}

void EraseOne(LineEditor& editor) {
  if (editor.Length == 0) return;
  --editor.Length;
  Echo(editor, EchoEraseBack);
}

void AppendKey(LineEditor& editor, char byte) {
  if (editor.Length == MaxLineLength) return;
  editor.Line[editor.Length++] = byte;
  Echo(editor, byte);
}

// Recalls the previous line's character at the current position.
bool RecallOne(LineEditor& editor) {
  if (editor.Length >= static_cast<int>(editor.Previous.size())) return false;
  if (editor.Length == MaxLineLength) return false;
  // The current length is also the place in Previous: with "xy" typed and a previous line "ABCD",
  // the next recall gives C.
  AppendKey(editor, editor.Previous[static_cast<size_t>(editor.Length)]);
  return true;
}
}  // namespace

void LineEditorStart(LineEditor& editor, std::string_view previous) {
  editor.Length = 0;
  editor.EchoLength = 0;
  // Only a view is kept, so the text behind it must last while recall keys may come.
  editor.Previous = previous;
}

bool LineEditorFeed(LineEditor& editor, int key) {
  switch (key) {
    case KeyEnter:
      return true;
    case KeyBackspace:
    case KeyDelete:
    case KeyCtrlS:
      EraseOne(editor);
      return false;
    case KeyEscape:
    case KeyCtrlA:
      while (editor.Length > 0) EraseOne(editor);
      return false;
    case KeyCtrlD:
      RecallOne(editor);
      return false;
    case KeyCtrlF:
      while (RecallOne(editor)) {
      }
      return false;
    default:
      break;
  }
  // 0x20 to 0xFF go into the line, except 0x7F, taken above as an erase.
  if (key < 0x20 || key >= ExtendedKeyBase) return false;
  AppendKey(editor, static_cast<char>(key));
  return false;
}

std::string_view LineEditorText(const LineEditor& editor) {
  return std::string_view(editor.Line, static_cast<size_t>(editor.Length));
}

std::string_view LineEditorTakeEcho(LineEditor& editor) {
  std::string_view echo(editor.Echo, static_cast<size_t>(editor.EchoLength));
  // Only the count is reset; the view holds until the next key writes over Echo.
  editor.EchoLength = 0;
  return echo;
}
