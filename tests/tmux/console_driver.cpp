// A small program over the console alone, for runs in a real terminal: each mode shows one
// behaviour and waits, so a test can look at the screen and type keys.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "runtime/checked_table.h"
#include "runtime/destination.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "runtime/text_channel.h"

namespace {
// The text console's line input as the channels reach it: the line and CR LF, or -1 at the end.
int ConsoleReadLine(char* line, int capacity) {
  char read[ConsoleLineLimit];
  int got = DeviceOf(Binding::TextConsole).ReadLine(read, ConsoleLineLimit);
  if (got <= 0) return -1;
  if (got > capacity) got = capacity;
  std::memcpy(line, read, static_cast<size_t>(got));
  return got;
}

void Line(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void WriteNumber(long value, int width) {
  char digits[24];
  int length = std::snprintf(digits, sizeof digits, "%*ld", width, value);
  ConsoleWrite(std::string_view(digits, static_cast<size_t>(length)));
}

// Every byte of the code page as a cell, also those the console acts on when written.
void ShowGlyphs() {
  Line("glyphs:");
  TTextScreen screen;
  ReadTextScreen(screen);
  for (int byte = 0; byte < 256; ++byte) {
    int cell = (2 + byte / 32) * ScreenColumns + byte % 32;
    screen.Cells[cell * 2] = static_cast<uint8_t>(byte);
  }
  WriteTextScreen(screen);
  GetKey();
}

void ShowColours() {
  SetForeground(0);
  SetBackground(15);
  ConsoleWrite("black on grey ");
  SetForeground(132);
  ConsoleWrite("blinking red");
  NormalText();
  ConsoleWrite("\r\n");
  SetBackground(4);
  SetForeground(15);
  ConsoleWrite("white on red");
  NormalText();
  Line(" normal");
  GetKey();
}

// Each line read is shown back with its length and its bytes in hexadecimal, until "end" or the end
// of input.
void EchoLines() {
  char line[130];
  for (;;) {
    ConsoleWrite("> ");
    int length = ConsoleReadLine(line, sizeof line);
    if (length < 0) {
      Line("EOF");
      return;
    }
    WriteNumber(length - 2, 0);
    ConsoleWrite(" [");
    for (int i = 0; i < length - 2; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(line[i]));
      ConsoleWrite(std::string_view(hex, 2));
    }
    Line("]");
    if (length == 5 && std::memcmp(line, "end", 3) == 0) return;
  }
}

// Each key's code, until q; c starts a clean screen.
void ShowKeys() {
  Line("keys:");
  for (;;) {
    uint8_t key = GetKey();
    if (key == 'q') return;
    if (key == 'c') {
      ClearWindow();
      Line("keys:");
      continue;
    }
    WriteNumber(key, 0);
    ConsoleWrite(" ");
  }
}

// Rows shaped like the generator's list: a highlighted number, a name, a block, an identifier.
void Burst(long rows) {
  ConsoleWrite("\r\n");
  for (long row = 1; row <= rows; ++row) {
    Highlight();
    WriteNumber(row, 5);
    NormalText();
    ConsoleWrite("            Nagy Ferencn\x82\xB1");
    Line("22604053722");
  }
  GetKey();
}

// A box over the screen that puts back every cell it covered.
void ShowBox() {
  for (int row = 1; row <= 6; ++row) Line("underneath underneath underneath");
  TTextScreen saved;
  ReadTextScreen(saved);
  SetWindow(3, 3, 75, 5);
  SetBackground(4);
  SetForeground(15);
  ClearWindow();
  ConsoleWrite("in the box");
  GetKey();
  NormalText();
  SetWindow(1, 1, 80, 25);
  WriteTextScreen(saved);
  GetKey();
}
}  // namespace

// Lines of 0 to 15 letters, each written with its CR LF in one piece, so that a CR falls at
// every offset of an eight-byte word.
void ShowLineEnds() {
  for (int length = 0; length < 16; ++length) {
    char line[18];
    std::memset(line, 'a' + length, static_cast<size_t>(length));
    std::memcpy(line + length, "\r\n", 2);
    ConsoleWrite(std::string_view(line, static_cast<size_t>(length) + 2));
  }
  Line("end");
  GetKey();
}

int main(int argc, char** argv) {
  RuntimeStart(argc, argv);
  DelayGuardStart();
  bool generatorPage = argc > 2 && std::strcmp(argv[2], "437") == 0;
  ConsoleStart(generatorPage ? CodePage::Generator437 : CodePage::Analyser852);
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "glyphs") ShowGlyphs();
  if (mode == "colours") ShowColours();
  if (mode == "lines") EchoLines();
  if (mode == "keys") ShowKeys();
  if (mode == "burst") Burst(argc > 3 ? std::atol(argv[3]) : 1000);
  if (mode == "box") ShowBox();
  if (mode == "line-ends") ShowLineEnds();
  if (mode == "abort") {
    Line("about to abort");
    GetKey();
    std::abort();
  }
  if (mode == "error") {
    // A row outside a checked table: run-time error 201, as in the programs.
    CheckedTable<char, 1, 1> row{};
    volatile int index = 2;
    row[index] = 0;
  }
  EndRun(0);
}
