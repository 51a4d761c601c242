/*
 * Opens a screen: waits, clears the window and writes the title line, with RequiredStep after each
 * write when the writes are Required.
 */
#include "common/open_screen.h"

#include "common/console.h"
#include "runtime/io_error.h"

void OpenScreen(TextChannel& channel, std::string_view title, int16_t pause, TitleWrites writes) {
  if (pause < 0) {
    GetKey();
  } else {
    // Pause x 100 taken in 16 bits; the callers keep Pause within 327.
    PauseMs(static_cast<uint16_t>(pause * 100));
  }
  ClearWindow();
  // A 20-character title gets width 50: 30 blanks, then the title.
  Write(channel, title, static_cast<int>(title.size() / 2 + 40));
  if (writes == TitleWrites::Required) RequiredStep();
  WriteLineEnd(channel);
  if (writes == TitleWrites::Required) RequiredStep();
}
