// Provisional console: no terminal, the screen is the standard output.
#include "common/console.h"

#include <cstring>

#include "common/console_delay.h"
#include "platform/std_streams.h"
#include "runtime/text_channel.h"

uint8_t TextAttr = 0x07;
uint8_t StartupAttr = 0x07;

namespace {
TTextScreen Model;
}

void ConsoleStart(CodePage) {
  CalibrateConsoleDelay();
  AssignConsole(Input);
  Reset(Input);
  AssignConsole(Output);
  Rewrite(Output);
}
void ConsoleStartForTesting(CodePage codePage) {
  ConsoleStart(codePage);
}
void ConsoleStop() {
  StdoutFlush();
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
void ClearWindow() {}
void SetWindow(int, int, int, int) {}
uint8_t GetKey() {
  return 13;
}
void ReadTextScreen(TTextScreen& copy) {
  copy = Model;
}
void WriteTextScreen(const TTextScreen& copy) {
  Model = copy;
}
int CursorColumn() {
  return 1;
}
int CursorRow() {
  return 1;
}
void ConsoleWrite(std::string_view bytes) {
  StdoutWrite(bytes);
}
int ConsoleReadLine(char* buffer, int capacity) {
  int length = 0;
  for (;;) {
    int byte = StdinReadByte();
    if (byte < 0 || byte == EndOfInputByte) return length == 0 ? -1 : length;
    if (byte == '\r' || byte == '\n') break;
    if (length < capacity - 2) buffer[length++] = static_cast<char>(byte);
  }
  ConsoleWrite(std::string_view(buffer, static_cast<size_t>(length)));
  ConsoleWrite("\r\n");
  buffer[length++] = '\r';
  buffer[length++] = '\n';
  return length;
}
void DeviceWrite(std::string_view bytes) {
  StdoutWrite(bytes);
}
int DeviceReadLine(char* buffer, int capacity) {
  return ConsoleReadLine(buffer, capacity);
}
bool HaveTerminal() {
  return false;
}
bool StdoutIsTerminal() {
  return false;
}
