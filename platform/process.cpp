/*
 * Ends the process and turns addresses into offsets from the image's start.
 */
#include "platform/process.h"

#include <unistd.h>

#include <cstdint>

extern "C" const char __executable_start;

void EndProcess(int exitCode) {
  // Runs no atexit handlers and flushes no stdio buffers.
  _exit(exitCode);
}

uint32_t ProgramOffset(const void* address) {
  auto offset =
      reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&__executable_start);
  return static_cast<uint32_t>(offset);
}
