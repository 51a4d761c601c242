// A red box over the screen that waits for a key and leaves every cell as it found it.
#include "redirect/redirect.h"

#include "common/console.h"
#include "platform/codepage_text.h"
#include "redirect/redirect_state.h"
#include "runtime/field.h"
#include "runtime/run_end.h"

namespace {
constexpr int BoxLeft = 3, BoxTop = 3, BoxRight = 75, BoxBottom = 5;
constexpr int BoxBackground = 4;   // red
constexpr int BoxForeground = 15;  // bright white
constexpr auto KeyPrompt = InCodePage852("Üssön le egy billentyűt!");
constexpr auto RunTimeErrorNotice = InCodePage852("Futási hiba történt!");

// The text right-aligned in a field of `width` on the text console.
void ConsoleWriteRightAligned(std::string_view text, int width) {
  for (size_t blanks = FieldBlanks(text.size(), width); blanks > 0; --blanks) ConsoleWrite(" ");
  ConsoleWrite(text);
}
}  // namespace

void DrawMessageBox(const BoundedText<255>& text) {
  SetWindow(BoxLeft, BoxTop, BoxRight, BoxBottom);
  SetBackground(BoxBackground);
  SetForeground(BoxForeground);
  ClearWindow();
  // Centres the text in the 73-column window by its right edge: 21 bytes give width 48, so 27
  // spaces go before it and 25 columns stay free after it.
  ConsoleWriteRightAligned(text.View(), (text.Length + 75) / 2);
  ConsoleWrite("\r\n\r\n");
  // The same formula for the prompt's 24 characters: (24 + 75) / 2 = 49.
  ConsoleWriteRightAligned(KeyPrompt.View(), 49);
}

void MessageBox(const BoundedText<255>& text) {
  TTextScreen saved;
  ReadTextScreen(saved);
  DrawMessageBox(text);
  WaitKey();
  NormalText();
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  WriteTextScreen(saved);
}

void InstallExitNotice() {
  Redirect.PrevExitRoutine = RunEnd.ExitRoutineSlot;
  RunEnd.ExitRoutineSlot = ExitNotice;
}

void ExitNotice() {
  if (RunEnd.ExitCode != 0 && RunEnd.ErrorLocationRecorded) {
    MessageBox(MakeText<255>(RunTimeErrorNotice.View()));
  }
  RunEnd.ExitRoutineSlot = Redirect.PrevExitRoutine;
}
