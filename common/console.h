// The 80 x 25 colour text console that both programs write to and read from. Its cells are the
// truth; the terminal, when there is one, is a view drawn from them. This is what the programs
// include: the start, and the operations of the console's output, input and timing.
#pragma once

#include "common/console_delay.h"
#include "common/console_input.h"
#include "common/console_output.h"
#include "common/screen.h"
#include "platform/codepage.h"

// The programs' start of the run's one console (Console). Decides once whether there is a
// terminal, calibrates PauseMs, registers the console's devices with the run-time in one call
// (the text console, the console device, the standard output when it leads to the terminal, the
// glyph writer for terminals it does not draw), and binds the standard channels to the text
// console. With a terminal it has the last frame drawn by the end sequence before the terminal
// is given back.
void ConsoleStart(CodePage codePage);
