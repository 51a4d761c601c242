// The standard error, where a batch user who sends the standard output away reads why a run
// failed.
#pragma once

#include <string_view>

// Whether the standard error leads elsewhere than the standard output: another file, pipe,
// device or terminal, and not a file that the run writes. False when it is closed.
bool StandardErrorApart();
// Notes a file that the run writes (a report): a standard error that is the same file gets no
// error line, which would land over the file's own bytes.
void NoteFileWritten(int fd);
// Hands the bytes (a line, at most PIPE_BUF) to the standard error only if it takes them at
// once: the end of the run never waits for a reader that stopped.
void WriteStandardErrorNow(std::string_view bytes);
