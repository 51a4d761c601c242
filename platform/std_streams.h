// The process's standard input and output, shared by every channel and by the text console
// when there is no terminal, so that no byte is lost or reordered between them.
#pragma once

#include <string_view>

// Opens every closed descriptor of 0, 1 and 2 on /dev/null, before anything else opens a file:
// otherwise a file opened later takes the number and the screen's text is written into it.
void OpenClosedStandardStreams();

// Appends to the standard output's buffer; returns 0 or the error number of a refused write.
// A terminal gets the text as its glyphs (ShownOnTerminal), anything else its bytes unchanged.
int StdoutWrite(std::string_view bytes);
int StdoutFlush();
// Reads up to `capacity` bytes of the standard input (after flushing the standard output);
// returns the count, 0 at the end of the input, or Interrupted when a signal came first.
int StdinRead(char* buffer, int capacity);
// One byte of the standard input, -1 at its end, or Interrupted.
int StdinReadByte();
// Whether the name (NUL-terminated) leads to the file that the standard input reads.
bool NamesStandardInput(const char* path);
