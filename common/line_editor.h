// The console's line input as a state machine fed one key at a time, with no input or output of
// its own: the caller reads the keys and shows the echo.
#pragma once

#include <string_view>

#include "common/keys.h"

constexpr int MaxLineLength = 126;

// Echo commands: a byte to show, or EchoEraseBack to take back the character before the cursor.
constexpr char EchoEraseBack = 0x08;
constexpr int MaxEchoLength = MaxLineLength;

struct LineEditor {
  char Line[MaxLineLength];
  int Length = 0;
  std::string_view Previous;  // the last line entered, for the recall keys
  char Echo[MaxEchoLength];
  int EchoLength = 0;
};

void LineEditorStart(LineEditor& editor, std::string_view previous);
// Applies one key; true once Enter has ended the line. The key's echo is appended to Echo, which
// the caller takes after every key.
bool LineEditorFeed(LineEditor& editor, int key);
std::string_view LineEditorText(const LineEditor& editor);
// Hands over the echo gathered so far and empties it.
std::string_view LineEditorTakeEcho(LineEditor& editor);
