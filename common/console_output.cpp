/*
 * Carries out the output operations on the console's attribute, window and cells. The colour calls
 * change only TextAttr, so they show in later writes and not in cells already written. Text
 * console writes are gathered in Pending, while the operations on cells go through UpToDateModel
 * first, which keeps both in order.
 */
#include "common/console_output.h"

#include "common/console_frame.h"
#include "runtime/run_end.h"
#include "runtime/text_channel.h"

void SetForeground(int color) {
  // Colours above 15 keep their low four bits and set the top bit: 20 becomes 4 + 128 = 132. The
  // mask below clears the old top bit, so a colour of 0 to 15 turns it off.
  if (color > 15) color = (color & 15) | 128;
  Console.TextAttr = static_cast<uint8_t>((Console.TextAttr & 0x70) | color);
}

void SetBackground(int color) {
  Console.TextAttr = static_cast<uint8_t>((Console.TextAttr & 0x8F) | ((color & 7) << 4));
}

void Highlight() {
  Console.TextAttr = static_cast<uint8_t>(Console.TextAttr | 8);
}
void NormalText() {
  Console.TextAttr = Console.StartupAttr;
}

void ClearWindow() {
  ActOnSignals();
  if (!KeepsCells(Console)) return;
  ModelClearWindow(UpToDateModel(Console), Console.TextAttr);
  DrawSoon(Console);
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > ScreenColumns || y1 < 1 || y1 > y2 || y2 > ScreenRows) return;
  ModelSetWindow(UpToDateModel(Console), ConsoleWindow{x1 - 1, y1 - 1, x2 - 1, y2 - 1});
}

void ReadTextScreen(TTextScreen& copy) {
  ModelCopyOut(UpToDateModel(Console), copy);
}

void WriteTextScreen(const TTextScreen& copy) {
  ModelCopyIn(UpToDateModel(Console), copy);
  DrawSoon(Console);
}

void ConsoleWrite(ConsoleState& console, std::string_view bytes) {
  ActOnSignals();
  if (!KeepsCells(console)) {
    Put(StandardOutputDestination(), bytes);
    return;
  }
  if (!PendingAppend(console.Pending, bytes, console.TextAttr)) {
    PendingApply(console.Pending, console.Model);
    // With Pending just emptied, this fails only for more than PendingCapacity bytes, which then
    // go straight to the cells, still in order.
    if (!PendingAppend(console.Pending, bytes, console.TextAttr)) {
      ModelWrite(console.Model, Device::TextConsole, bytes, console.TextAttr);
    }
  }
  DrawSoon(console);
}

void ConsoleWrite(std::string_view bytes) {
  ConsoleWrite(Console, bytes);
}

void ConsoleDeviceWrite(ConsoleState& console, std::string_view bytes) {
  ActOnSignals();
  ModelWrite(UpToDateModel(console), Device::ConsoleDevice, bytes, console.TextAttr);
  DrawSoon(console);
}
