/*
 * Answers the console's terminal and clock calls from a byte queue, a millisecond count and a
 * flag. FakeTerminalFeed fills the queue and TerminalRead drains it; a limited read of an empty
 * queue moves the count at once, without sleeping.
 */
#include "common/fake_terminal.h"

#include <cstring>
#include <string>

#include "platform/clocks.h"
#include "platform/terminal.h"

namespace {
std::string Queue;
int64_t NowMs = 0;
bool OutputIsTerminal = false;
}  // namespace

void FakeTerminalFeed(std::string_view terminalBytes) {
  Queue.append(terminalBytes);
}

// The clock and the standard-output flag keep their values from one test to the next.
void FakeTerminalReset() {
  Queue.clear();
}

bool TerminalOpen() {
  return true;
}
std::string_view TerminalCapability(const char*) {
  return {};
}
void TerminalAddRestoreBytes(std::string_view) {}
void TerminalAddSetupBytes(std::string_view) {}
bool TerminalWrite(std::string_view) {
  return true;
}

// Every queued byte at once; a wait with a limit lets that much time pass.
int TerminalRead(char* buffer, int capacity, int timeoutMs) {
  if (Queue.empty()) {
    // Nothing could end this wait, so it reports the end of input instead of hanging.
    if (timeoutMs < 0) return -1;
    NowMs += timeoutMs;
    return 0;
  }
  // What exceeds `capacity` stays queued: 5 bytes read with room for 3 come as 3, then 2.
  size_t count = Queue.size() < static_cast<size_t>(capacity) ? Queue.size() : capacity;
  std::memcpy(buffer, Queue.data(), count);
  Queue.erase(0, count);
  return static_cast<int>(count);
}

void TerminalSize(int& rows, int& columns) {
  rows = 25;
  columns = 80;
}
bool TerminalResized() {
  return false;
}
bool TerminalContinued() {
  return false;
}
void FakeTerminalIsStdout(bool isStdout) {
  OutputIsTerminal = isStdout;
}
bool IsThisTerminal(int) {
  return false;
}
bool TerminalIsStdout() {
  return OutputIsTerminal;
}
bool TerminalInForeground() {
  return true;
}
int64_t MonotonicMs() {
  return NowMs;
}
