// The pending input/output error shared by every channel. While one is pending, reads and
// writes do nothing; binding, opening and closing still act.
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
constexpr int DivisionByZero = 200;
constexpr int RangeCheck = 201;
}  // namespace IoCode

// Records a failure unless one is already pending.
void SetIoError(int code);
// The pending code without clearing it.
int PendingIoError();
// A probe: fetches and clears the pending code.
int IOResult();
// A required step: a pending code becomes a run-time error at the caller's place.
void RequireIo();

// The operating system's error number as one of the codes above.
int IoCodeFromErrno(int error);
