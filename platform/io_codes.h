// The program's codes for the outcome of an input or output operation. Codes 2 to 5 are the
// operating system's own for a refused open, create or close; the platform turns every errno into
// one of these, so nothing above it reads errno.
#pragma once

namespace IoCode {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int FileExists = 80;  // only from creating a file that must be new
constexpr int ReadPastEnd = 100;
constexpr int DiskWrite = 101;
constexpr int FileNotOpen = 103;
constexpr int NotOpenForInput = 104;
constexpr int NotOpenForOutput = 105;
constexpr int InvalidNumber = 106;
}  // namespace IoCode

// What a read or an open that waited reports when a signal cut the wait short: the caller acts
// on the signal, then tries again.
constexpr int Interrupted = -2;
