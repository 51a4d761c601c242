// The end of the process and the program's own code addresses.
#pragma once

#include <cstdint>

// Ends the process at once with the exit code; nothing buffered above is written out.
[[noreturn]] void EndProcess(int exitCode);

// The offset of a code address from the program's start, stable for one build.
uint32_t ProgramOffset(const void* address);
