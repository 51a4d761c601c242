// A console with no screen and no keyboard, and standard streams that lead nowhere: the fuzz
// targets run the channels and the analyser without a terminal's noise or waits.
#include <cstring>

#include "common/console.h"
#include "platform/std_streams.h"
#include "runtime/text_channel.h"

uint8_t TextAttr = 0x07;
uint8_t StartupAttr = 0x07;

namespace {
TTextScreen Screen;
bool ExtendedKeyPending = false;
}  // namespace

void ConsoleStart(CodePage) {}
void ConsoleStop() {}
void SetForeground(int color) {
  TextAttr = static_cast<uint8_t>((TextAttr & 0x70) | (color & 0x8F));
}
void SetBackground(int color) {
  TextAttr = static_cast<uint8_t>((TextAttr & 0x8F) | ((color & 7) << 4));
}
void Highlight() {
  TextAttr |= 0x08;
}
void NormalText() {
  TextAttr = StartupAttr;
}
void ClearWindow() {}
void SetWindow(int, int, int, int) {}
// Every wait is answered, alternately with an ordinary key and with an extended one.
uint8_t GetKey() {
  ExtendedKeyPending = !ExtendedKeyPending;
  return ExtendedKeyPending ? 0 : 0x48;
}
void PauseMs(uint16_t) {}
void ReadTextScreen(TTextScreen& copy) {
  copy = Screen;
}
void WriteTextScreen(const TTextScreen& copy) {
  Screen = copy;
}
int CursorColumn() {
  return 1;
}
int CursorRow() {
  return 1;
}
void ConsoleWrite(std::string_view) {}
int ConsoleReadLine(char*, int) {
  return -1;
}
void DeviceWrite(std::string_view) {}
int DeviceReadLine(char*, int) {
  return -1;
}
bool HaveTerminal() {
  return false;
}
bool StdoutIsTerminal() {
  return false;
}
void ConsoleStartForTesting(CodePage) {}

int StdoutWrite(std::string_view) {
  return 0;
}
int StdoutFlush() {
  return 0;
}
int StdinRead(char*, int) {
  return 0;
}
int StdinReadByte() {
  return -1;
}
