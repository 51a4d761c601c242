// The process's standard input and output, shared by every channel and by the text console
// when there is no terminal, so that no byte is lost or reordered between them.
#pragma once

#include <cstring>
#include <string_view>

// Opens every closed descriptor of 0, 1 and 2 on /dev/null (or, where that cannot be opened, on
// a pipe with no other end), before anything else opens a file:
// otherwise a file opened later takes the number and the screen's text is written into it.
void OpenClosedStandardStreams();

constexpr int StdoutBufferSize = 65536;

// The standard output's bytes not yet handed on; changed only by the routines below.
struct TStdoutBuffer {
  char Bytes[StdoutBufferSize];
  int End = 0;
};
extern TStdoutBuffer StdoutBuffer;

// Room for `size` more bytes at the end of the buffer, or null when they do not fit. The caller
// puts them there and then counts them in with StdoutAdvance. Inline: the screen with no
// terminal takes several writes a student.
inline char* StdoutRoom(size_t size) {
  if (size > static_cast<size_t>(StdoutBufferSize - StdoutBuffer.End)) return nullptr;
  return StdoutBuffer.Bytes + StdoutBuffer.End;
}
inline void StdoutAdvance(size_t size) {
  StdoutBuffer.End += static_cast<int>(size);
}

// Hands on the buffer, then keeps the bytes, or writes them straight when they would fill it.
int StdoutWriteHandingOn(std::string_view bytes);
// Appends to the standard output's buffer; returns 0 or the error number of a refused write.
// A terminal gets the text as its glyphs (ShownOnTerminal), anything else its bytes unchanged.
inline int StdoutWrite(std::string_view bytes) {
  char* room = StdoutRoom(bytes.size());
  if (room == nullptr) [[unlikely]]
    return StdoutWriteHandingOn(bytes);
  std::memcpy(room, bytes.data(), bytes.size());
  StdoutAdvance(bytes.size());
  return 0;
}
int StdoutFlush();
// Reads up to `capacity` bytes of the standard input (after flushing the standard output);
// returns the count, 0 at the end of the input, or Interrupted when a signal came first.
int StdinRead(char* buffer, int capacity);
// One byte of the standard input, -1 at its end, or Interrupted.
int StdinReadByte();
// Whether the name (NUL-terminated) leads to the file that the standard input reads.
bool NamesStandardInput(const char* path);
// Whether lines typed at the standard input are shown by the terminal itself as they are typed
// (a terminal in line mode with echo) on a standard output that is a terminal too.
bool TypedLinesShowThemselves();
