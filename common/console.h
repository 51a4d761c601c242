// The 80 x 25 colour text console that both programs write to and read from. The cells of
// TextScreen are the truth; the terminal, when there is one, is a view drawn from them.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// Each program's single-byte code page: bytes are shown with its glyphs and typed letters are
// turned into its bytes.
enum class CodePage : uint8_t { Generator437, Analyser852 };

// One cell: the character byte, then its attribute byte (bits 0-3 foreground, 4-6 background,
// 7 blink), row after row from the top-left cell: 4000 bytes.
struct TTextScreen {
  uint8_t Cells[ScreenRows * ScreenColumns * 2];
};

extern uint8_t TextAttr;
extern uint8_t StartupAttr;

// Decides once whether there is a terminal, reads StartupAttr, calibrates PauseMs and binds the
// standard channels Input and Output to the text console.
void ConsoleStart(CodePage codePage);
// Draws what is pending and gives the terminal back as it was found (end sequence).
void ConsoleStop();

void SetForeground(int color);
void SetBackground(int color);
void Highlight();
void NormalText();
void ClearWindow();
void SetWindow(int x1, int y1, int x2, int y2);
// Waits for a key with no echo; an extended key gives 0 and, at the next call, its scan code.
uint8_t GetKey();
// Busy pause calibrated at start; 0 returns at once.
void PauseMs(uint16_t ms);

// The whole screen as cells, for saving and restoring it around a message box.
void ReadTextScreen(TTextScreen& copy);
void WriteTextScreen(const TTextScreen& copy);
// The cursor, 1-based, relative to the screen.
int CursorColumn();
int CursorRow();

// Used by the text channels. Writes at the cursor in TextAttr inside the window, by the
// console's rules (CR, LF with scrolling, BS, wrap of a full row).
void ConsoleWrite(std::string_view bytes);
// The console's line input with its editing keys; stores the line and CR LF, returns the byte
// count, or -1 at the end of input.
int ConsoleReadLine(char* buffer, int capacity);
// The console device: text shown at the screen's cursor on the whole screen, not in TextAttr.
void DeviceWrite(std::string_view bytes);
int DeviceReadLine(char* buffer, int capacity);

// Whether a terminal was found at start; without one the screen is the standard output.
bool HaveTerminal();
// Whether the process's standard output leads to that same terminal.
bool StdoutIsTerminal();

// How the console shows itself, decided once at start: a terminal drawn from the cells; no
// terminal, the screen being the standard output (no cells kept); or the cells alone, for tests.
enum class ConsoleMode : uint8_t { Terminal, Batch, ModelOnly };
ConsoleMode CurrentConsoleMode();

// Tests drive the console with no terminal and keep the cell model, as a terminal run would.
// Every call starts afresh: blank screen, whole-screen window, no keys queued.
void ConsoleStartForTesting(CodePage codePage);
// Queues bytes as a terminal would send them (UTF-8, escape sequences) for GetKey and line
// input. With the queue empty a key wait returns 13 and a line input finds the end of input.
void ConsoleFeedTestInput(std::string_view terminalBytes);
