// The controlling terminal: the only code that talks to it. Opened once at start; every setup
// step registers its undo, and every signal that ends the process puts the terminal back first.
#pragma once

#include <cstdint>
#include <string_view>

// Opens /dev/tty, loads its description and puts it in raw mode for keys; every step registers
// its undo, so the end sequence gives the terminal back as it was found. False when there is no
// terminal, or it cannot move its cursor (no description, or one without cursor addressing);
// nothing is changed then. A job in the background waits for the foreground first; one that a
// signal ends before that, or whose terminal hangs up, never writes to the terminal or sets it.
bool TerminalOpen();
// A string capability of the terminal's description (such as "smkx"), empty when it has none.
std::string_view TerminalCapability(const char* name);
// Bytes that put back what the caller changes in the terminal's own state (colours, cursor,
// autowrap, keypad): written at the end of the run, and by a fatal signal's handler before it dies.
void TerminalAddRestoreBytes(std::string_view bytes);
// Bytes that set up the terminal's own state (autowrap off, keypad on): written now, and again
// when the program goes on after a stop.
void TerminalAddSetupBytes(std::string_view bytes);

// Hands every byte to the terminal (WriteAll): a terminal that stops reading is waited for, until
// a signal ends the run; false when the bytes were refused or given up.
bool TerminalWrite(std::string_view bytes);
// Waits at most `timeoutMs` (-1: no limit) for keyboard bytes. Returns their count, or 0 after the
// time ran out or a signal came. A terminal that has gone (hung up) gives no key: it is recorded
// as SIGHUP, pending as if the signal had come.
int TerminalRead(char* buffer, int capacity, int timeoutMs);
// The terminal's size; 0 when it cannot be told.
void TerminalSize(int& rows, int& columns);
// Whether the terminal was resized since the last call.
bool TerminalResized();
// Whether the program went on after a stop since the last call. The stop gave the terminal back
// as it was found (or the shell took it back); raw mode and the set-up bytes are now in place
// again, and what the terminal shows is unknown.
bool TerminalContinued();
// Whether the open file is this same terminal, by whichever of its names it was opened
// (/dev/tty, its own /dev/pts/N); false when there is no terminal.
bool IsThisTerminal(int fd);
// Whether the program's job is the terminal's foreground one. A job stopped and then ended from
// the shell (`kill %1` sends the signal and SIGCONT) is not: its stop gave the terminal back, the
// shell owns it, and setting its mode would stop the job again for good. Async-signal-safe.
bool TerminalInForeground();
// Whether the process's standard output is this same terminal.
bool TerminalIsStdout();
