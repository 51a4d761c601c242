// Text channels: sequential streams of CR LF lines with a binding (the text console, the console
// device "CON", the process's standard streams, or a file) and the operations of a program's
// text files. Failures leave a pending error (io_error.h) instead of stopping the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/bounded_text.h"

enum class Binding : uint8_t { None, TextConsole, ConsoleDevice, StandardStream, File };
enum class ChannelMode : uint8_t { Closed, Input, Output };

constexpr int ChannelBufferSize = 16384;
constexpr int OsNameCapacity = 1024;
constexpr char EndOfInputByte = 0x1A;

struct TextChannel {
  Binding Kind = Binding::None;
  ChannelMode Mode = ChannelMode::Closed;
  int Fd = -1;
  bool InputEnded = false;  // the end of file or the byte 0x1A has been reached
  bool SkipLf = false;      // a CR ended the last line: an LF right after it belongs to it
  bool NameTooLong = false;
  int BufferPos = 0;
  int BufferEnd = 0;
  uint16_t OsNameLength = 0;
  char OsName[OsNameCapacity] = {};  // the name as handed to the operating system
  char Buffer[ChannelBufferSize] = {};
};

// The standard input and output channels of the run-time support.
extern TextChannel Input;
extern TextChannel Output;

// Binds a closed channel to the text console.
void AssignConsole(TextChannel& channel);
// Binds a channel by name (closing it first if open), given in the operating system's bytes: the
// empty name is the standard stream, "CON" in any case the console device, anything else a file.
void Assign(TextChannel& channel, std::string_view osName);

void Reset(TextChannel& channel);       // open for reading
void Rewrite(TextChannel& channel);     // create, or cut an existing file to length 0, for writing
void RewriteNew(TextChannel& channel);  // create a file that must not exist yet (FileExists)
void Append(TextChannel& channel);      // open for writing at the end
void Close(TextChannel& channel);       // writes out what is buffered; a failure stays pending

// Reads a whole number: skips bytes up to the blank, takes the next run of at most 32 bytes
// above the blank. Not a number, or out of 32-bit range: 0 and error 106 pending.
int32_t ReadInteger(TextChannel& channel);
// Reads one line; the first `capacity` bytes are stored, the rest of the line is skipped.
// Returns the number of bytes stored.
int ReadLineBytes(TextChannel& channel, char* bytes, int capacity);
template <int Capacity>
void ReadLine(TextChannel& channel, BoundedText<Capacity>& text) {
  text.Length = static_cast<uint8_t>(ReadLineBytes(channel, text.Bytes, Capacity));
}
// Skips the rest of the current line, its line end included.
void SkipLine(TextChannel& channel);

// Field writes right-align in `width` bytes and never cut a longer value.
void Write(TextChannel& channel, std::string_view text, int width = 0);
void WriteNumber(TextChannel& channel, int64_t value, int width = 0);
void WriteLineEnd(TextChannel& channel);  // CR LF

// Whether the channel is open on a file and the name leads to that same file.
bool NamesOpenFile(const TextChannel& channel, std::string_view osName);

// Hands buffered output of every open file channel to the operating system (end sequence).
void FlushAllFiles();
