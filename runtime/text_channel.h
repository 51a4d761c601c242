// Text channels: sequential streams of CR LF lines with a binding (the text console, the console
// device "CON", the process's standard streams, or a file) and the operations of a program's
// text files. Failures leave a pending error (io_error.h) instead of stopping the program.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/signals.h"
#include "platform/std_streams.h"
#include "runtime/bounded_text.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/short_copy.h"

enum class ChannelMode : uint8_t { Closed, Input, Output };

constexpr int ChannelBufferSize = 16384;
constexpr char EndOfInputByte = 0x1A;
// A line of the console's line input: 126 characters and the line end.
constexpr int ConsoleLineLimit = 128;

struct TextChannel;

// A binding's device routines: what it does with a channel's bytes. Failures are recorded as
// the pending error.
struct ChannelBinding {
  // Readies the channel for its mode (a file is opened); false with the failure recorded.
  bool (*Open)(TextChannel& channel, FileAccess access);
  // Fills the channel's buffer with the next bytes (a line, for the console): their count, 0 at
  // the end of the input.
  int (*Read)(TextChannel& channel);
  // Takes bytes for output.
  void (*Write)(TextChannel& channel, std::string_view bytes);
  // Hands what the channel holds to the operating system.
  void (*Flush)(TextChannel& channel);
  // Ends the binding's use by the channel; called after Flush.
  void (*Close)(TextChannel& channel);
  // Its bytes are those of the process's standard input.
  bool ReadsStandardInput = false;
};

// The run-time's own binding of files.
extern const ChannelBinding FileBinding;
// The screen with no terminal is the standard output's buffer. A screen reports no failure: a
// refused write loses that text only.
inline void ScreenToStdout(std::string_view bytes) {
  StdoutWrite(bytes);
}
// The same as a channel's write, for the console's slot.
void WriteScreenToStdout(TextChannel& channel, std::string_view bytes);
// Slots that the console fills at its start, holding the standard streams until then: the
// text console, the console device "CON", and the standard output when it leads to the
// terminal.
extern ChannelBinding TextConsoleBinding;
extern ChannelBinding ConsoleDeviceBinding;
extern ChannelBinding StandardStreamBinding;

struct TextChannel {
  const ChannelBinding* Binding = nullptr;  // null: not bound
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

// Called before a file is opened or read, either of which may wait (a named pipe): the console
// fills it to bring the terminal up to date, so that what was written before the wait is seen.
extern void (*BeforeFileWait)();

// The standard input and output channels of the run-time support.
extern TextChannel StandardInput;
extern TextChannel StandardOutput;

// Binds a closed channel to the text console.
void BindToTextConsole(TextChannel& channel);
// Binds a channel by name (closing it first if open), given in the operating system's bytes: the
// empty name is the standard stream, "CON" in any case the console device, anything else a file.
void Bind(TextChannel& channel, std::string_view osName);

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
// tested inline and takes one copy: an output channel with nothing pending whose bytes fit the
// buffer they go to (a file's own, or the standard output's for the screen with no terminal).
// Every other write goes the whole way out of line: signals, the pending error, the mode, the
// device.
void WriteThroughDevice(TextChannel& channel, std::string_view text, size_t blanks);

inline size_t FieldBlanks(size_t size, int width) {
  return width > 0 && static_cast<size_t>(width) > size ? static_cast<size_t>(width) - size : 0;
}

inline bool WriteMayGo(const TextChannel& channel) {
  return channel.Mode == ChannelMode::Output && PendingIoCode == 0 && !SignalPending();
}

// The blanks, then the text, at `to`.
inline void PutField(char* to, std::string_view text, size_t blanks) {
  FillBlanks(to, blanks);
  MoveShort(to + blanks, text.data(), text.size());
}

// The file's own buffer, when the field fits it.
inline bool PutInFileBuffer(TextChannel& channel, std::string_view text, size_t blanks) {
  size_t size = blanks + text.size();
  if (size > static_cast<size_t>(ChannelBufferSize - channel.BufferEnd)) return false;
  PutField(channel.Buffer + channel.BufferEnd, text, blanks);
  channel.BufferEnd += static_cast<int>(size);
  return true;
}

// The standard output's buffer, for the screen with no terminal, when the field fits it.
inline bool PutInStdoutBuffer(std::string_view text, size_t blanks) {
  size_t size = blanks + text.size();
  char* room = StdoutRoom(size);
  if (room == nullptr) return false;
  PutField(room, text, blanks);
  StdoutAdvance(size);
  return true;
}

[[gnu::always_inline]] inline void Write(TextChannel& channel, std::string_view text,
                                         int width = 0) {
  size_t blanks = FieldBlanks(text.size(), width);
  if (WriteMayGo(channel)) [[likely]] {
    if (channel.Binding == &FileBinding
            ? PutInFileBuffer(channel, text, blanks)
            : channel.Binding->Write == WriteScreenToStdout && PutInStdoutBuffer(text, blanks))
      return;
  }
  WriteThroughDevice(channel, text, blanks);
}

inline void WriteNumber(TextChannel& channel, int64_t value, int width = 0) {
  char digits[WholeNumberDigits];
  Write(channel, WholeNumberText(value, digits), width);
}

inline void WriteLineEnd(TextChannel& channel) {  // CR LF
  Write(channel, "\r\n");
}

// Whether the channel is open on a file, or reads the standard input, and the name leads to
// that same file.
bool NamesOpenFile(const TextChannel& channel, std::string_view osName);

// Whether the channel that reads (a file, or the standard input) has the same file open as the
// file channel that writes.
bool SameFileOpen(const TextChannel& reading, const TextChannel& writing);

// A file channel's open file, kept aside while the channel is bound elsewhere, so that the channel
// comes back to the very file it had, whatever its name leads to by then.
struct KeptFile {
  int Fd = -1;
};
// Closes the channel; an output file channel's buffered bytes are written out and its open file
// is kept in `kept` instead of being closed (a file kept before is closed then).
void CloseKeepingFile(TextChannel& channel, KeptFile& kept);
// Binds a closed channel to the kept file again, writing on where it stopped (103 with none).
void ReopenKeptFile(TextChannel& channel, KeptFile& kept);
void CloseKeptFile(KeptFile& kept);

// Hands buffered output of every open file channel to the operating system (end sequence).
void WriteOutOpenFiles();
