// A terminal for the console's tests, linked in place of the real one: it takes keys queued by
// the test, keeps a clock of its own in the coarse clock's place that runs only when the console
// waits, and swallows what is drawn.
#pragma once

#include <string_view>

// Queues bytes as a terminal would send them (UTF-8, escape sequences). With the queue empty a
// wait without limit finds the terminal gone: a key wait returns 13, a line input ends.
void FakeTerminalFeed(std::string_view terminalBytes);
// Empties the queue.
void FakeTerminalReset();
// Whether the process's standard output is taken to be this terminal (false at start).
void FakeTerminalIsStdout(bool isStdout);
