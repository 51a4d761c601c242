// The process's standard input, shared by every channel and by the text console when there is no
// terminal, so that no byte is lost or reordered between them; and the standard descriptors held
// open.
#pragma once

#include <string_view>

// Opens every closed descriptor of 0, 1 and 2 on /dev/null (or, where that cannot be opened, on
// a pipe with no other end), before anything else opens a file:
// otherwise a file opened later takes the number and the screen's text is written into it.
void OpenClosedStandardStreams();
// Nothing more reaches the file behind the standard output or error (1 or 2), whichever writer
// would write there: the descriptor is moved onto /dev/null, as a closed one is.
void SetStandardStreamAside(int fd);

// Called before the standard input is read, which may wait: the run-time support fills it to
// hand on the standard output, so that a prompt is out before its answer is waited for.
extern void (*BeforeStandardInputRead)();

// Reads up to `capacity` bytes of the standard input;
// returns the count, 0 at the end of the input, or Interrupted when a signal came first.
int StdinRead(char* buffer, int capacity);
// One byte of the standard input, -1 at its end, or Interrupted.
int StdinReadByte();
// Whether lines typed at the standard input are shown by the terminal itself as they are typed
// (a terminal in line mode with echo) on a standard output that is a terminal too.
bool TypedLinesShowThemselves();
