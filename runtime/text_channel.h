// Text channels: sequential streams of CR LF lines with a binding (a file, or a device of the
// output path's table: the text console, the console device "CON", the standard streams) and the
// operations of a program's text files: bind, open, close, read, write. Failures leave a
// pending error (io_error.h) instead of stopping the program.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/line_end.h"
#include "runtime/bounded_text.h"
#include "runtime/destination.h"
#include "runtime/field.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/short_copy.h"

enum class ChannelMode : uint8_t { Closed, Input, Output };

// A file's buffer, handed to the system in whole blocks of this size; the same for reading.
// Bigger blocks cost fewer writes, until the buffer no longer stays in the core's cache: see
// bench/'s notes.
constexpr int ChannelBufferSize = 524288;
constexpr char EndOfInputByte = 0x1A;
// A line of the console's line input: 126 characters and the line end.
constexpr int ConsoleLineLimit = 128;

// Every member starts at zero, so that the channels and their buffers take no room in the
// program's file; the descriptor is set when the channel is bound.
struct TextChannel {
  Destination* Out = nullptr;  // null: no output (closed, or open for input), the slow way
  Binding Bound = Binding::None;
  ChannelMode Mode = ChannelMode::Closed;
  int Fd = 0;
  bool InputEnded = false;  // the end of file or the byte 0x1A has been reached
  LineEndFold LineEnd;      // the LF of a CR LF belongs to the line the CR ended
  bool NameTooLong = false;
  int BufferPos = 0;
  int BufferEnd = 0;
  uint16_t OsNameLength = 0;
  Destination File;                  // a file's own destination, over Buffer
  char OsName[OsNameCapacity] = {};  // the name as handed to the operating system
  alignas(64) char Buffer[ChannelBufferSize] = {};
};

// The standard input and output channels of the run-time support.
extern TextChannel StandardInput;
extern TextChannel StandardOutput;

// Binds a closed channel to the process's own standard streams, which the console's start never
// changes: the run's first channels, bound before the console starts.
void BindToProcessStreams(TextChannel& channel);
// Binds a closed channel to the text console.
void BindToTextConsole(TextChannel& channel);
// Binds a channel by name (closing it first if open), given in the operating system's bytes: the
// empty name is the standard streams, "CON" in any case the console device, anything else a file.
void Bind(TextChannel& channel, std::string_view osName);
// The binding that Bind gives a name.
Binding BindingOfName(std::string_view osName);

void OpenForReading(TextChannel& channel);
// Opens for reading without waiting for the other end of a named pipe: the probe of whether a
// file exists or may be read never waits.
void ProbeForReading(TextChannel& channel);
void Create(TextChannel& channel);  // create, or cut an existing file to length 0
// Create in two steps, so that the file opened can be checked before anything of it is lost:
// open for writing, creating a missing file and keeping an existing one's bytes; then cut the
// open file to length 0.
void CreateKeeping(TextChannel& channel);
void CutToEmpty(TextChannel& channel);
void CreateNew(TextChannel& channel);         // create a file that must not exist yet (80)
void OpenForAppending(TextChannel& channel);  // open for writing at the end
void Close(TextChannel& channel);  // writes out what is buffered; a failure stays pending

// Reads a whole number: skips bytes up to the blank, takes the next run of at most 32 bytes
// above the blank. Not a number, or out of 32-bit range: 0 and error 106 pending.
int32_t ReadWholeNumber(TextChannel& channel);
// Reads one line; the first `capacity` bytes are stored, the rest of the line is skipped.
// Returns the number of bytes stored.
int ReadLineBytes(TextChannel& channel, char* bytes, int capacity);
template <int Capacity>
void ReadLine(TextChannel& channel, BoundedText<Capacity>& text) {
  text.Length = static_cast<uint8_t>(ReadLineBytes(channel, text.Bytes, Capacity));
}
// Skips the rest of the current line, its line end included.
void SkipLine(TextChannel& channel);

// Field writes right-align in `width` bytes and never cut a longer value. The common case is
// inline: the field fits the room left in the channel's destination and no error is pending; one
// copy. Everything else (a full buffer, no buffer, a channel not open for output, a signal to act
// on) goes the whole way out of line.
void WriteOutOfLine(TextChannel& channel, std::string_view text, size_t blanks);

[[gnu::always_inline]] inline void Write(TextChannel& channel, std::string_view text,
                                         int width = 0) {
  size_t blanks = FieldBlanks(text.size(), width);
  Destination* out = channel.Out;
  size_t size = blanks + text.size();
  if (out != nullptr && size <= static_cast<size_t>(out->Capacity - out->End) && PendingIoCode == 0)
      [[likely]] {
    PutField(out->Bytes + out->End, text, blanks);
    out->End += static_cast<int>(size);
    return;
  }
  WriteOutOfLine(channel, text, blanks);
}

// A write made in place: `put(at)` makes at most `Most` bytes at `at` and says how many. In the
// common case `at` is the room left in the channel's destination, so the bytes are stored once,
// where they go; otherwise they are made aside and go the whole way out of line.
template <size_t Most, typename Put>
[[gnu::always_inline]] inline void WriteMade(TextChannel& channel, Put put) {
  Destination* out = channel.Out;
  if (out != nullptr && Most <= static_cast<size_t>(out->Capacity - out->End) && PendingIoCode == 0)
      [[likely]] {
    out->End += static_cast<int>(put(out->Bytes + out->End));
    return;
  }
  char bytes[Most];
  WriteOutOfLine(channel, std::string_view(bytes, put(bytes)), 0);
}

inline void WriteNumber(TextChannel& channel, int64_t value, int width = 0) {
  char digits[WholeNumberDigits];
  Write(channel, WholeNumberText(value, digits), width);
}

inline void WriteLineEnd(TextChannel& channel) {  // CR LF
  Write(channel, "\r\n");
}

// A file channel open for output lets go of its open file: its buffered bytes are flushed and
// the channel is closed; the descriptor is handed over. -1 when the channel is no output file,
// or its file refused a write (its pending error is set): it is closed as any channel then.
int LetGoOfFile(TextChannel& channel);
// Binds a closed channel to an open file for output again, writing on where it stopped.
void TakeBackFile(TextChannel& channel, int fd);

// Flushes every open file channel's output (end sequence).
void FlushOpenFiles();
