// The controlling terminal: the only code that talks to it. Opened once at start; every setup
// step registers its undo, and a fatal signal puts the terminal back before the process dies.
#pragma once

#include <cstdint>
#include <string_view>

// Opens /dev/tty and sets it up for the console (raw keys, autowrap off, keypad keys sent as
// the terminal describes them). False when there is no terminal; nothing is changed then.
bool TerminalOpen();
// Gives the terminal back as it was found: mode, colours, autowrap, cursor shown. Safe to call
// more than once.
void TerminalRestore();

// Hands every byte to the terminal across partial writes and interruptions; false on failure.
bool TerminalWrite(std::string_view bytes);
// Waits at most `timeoutMs` (-1: no limit) for keyboard bytes. Returns their count, 0 after the
// time ran out or a signal came, -1 when the terminal has gone.
int TerminalRead(char* buffer, int capacity, int timeoutMs);
// The terminal's size; 0 when it cannot be told.
void TerminalSize(int& rows, int& columns);
// Whether the terminal was resized since the last call.
bool TerminalResized();
// Whether the process's standard output is this same terminal.
bool TerminalIsStdout();

// A monotonic clock in milliseconds, cheap enough to read on every write.
int64_t MonotonicMs();
