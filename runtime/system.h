// The program's life: start-up of the run-time support, run-time errors, the exit-routine slot
// and the end sequence that every way out of a program goes through.
#pragma once

#include <cstdint>

using ExitRoutine = void (*)();

// The single exit-routine slot. The end sequence takes the routine, empties the slot and calls
// it, again until the slot stays empty.
extern ExitRoutine ExitProc;
extern int ExitCode;
// Set only by a run-time error; a normal end, a halt or the break key record no location.
extern bool ErrorAddrRecorded;
extern uint32_t ErrorAddr;

// Command-line parameters, the program's own name not counted (1-based, as typed).
int ParamCount();
const char* ParamStr(int index);

// Binds the standard channels to the process's standard streams, installs the run-time's own
// divide-fault handler and measures the processor class.
void RuntimeStart(int argc, char** argv);

// Ends the run with a run-time error; the location is the caller's place in the program.
[[noreturn]] void RunError(int code);
// The same with the location given by the caller (for shared checking routines).
[[noreturn]] void RunErrorAt(int code, const void* location);
// Ends the run with an exit code and no error location.
[[noreturn]] void Halt(int code);

// The location text "SSSS:OOOO" of a code address, stable for one build.
uint32_t ProgramOffset(const void* address);
