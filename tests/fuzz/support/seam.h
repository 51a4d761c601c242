// What the fuzz targets put in place of the program's end and of the terminal: a run-time
// error or a halt returns to the target instead of ending the process, and the console shows
// nothing and has no keys. Everything else (text channels, files, the analyser) is the real code.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

// A finding: the target's expectation does not hold for this input.
inline void FuzzExpect(bool holds) {
  if (!holds) std::abort();
}

// Runs `body` as a program's run, from a fresh state of the run-time support (no pending error,
// no exit routine, the standard channels on the text console) through the end sequence: the
// exit routines, then the closing of the standard channels. Returns the exit code; 201 (a table
// index out of range) is never an answer to input and aborts at once.
int RunAsProgram(void (*body)());

// Sets the command line that the command-line parameter routines give, the program's name first.
void SetCommandLine(int count, const char* const* arguments);

// A file of this process's own, rewritten with `bytes`; its path stays valid for the run.
std::string ScratchFile(std::string_view name, std::string_view bytes);
