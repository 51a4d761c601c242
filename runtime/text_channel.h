// Text channels: sequential streams of CR LF lines with a binding (the text console, the console
// device "CON", the process's standard streams, or a file) and the operations of a program's
// text files. Failures leave a pending error (io_error.h) instead of stopping the program.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/line_end.h"
#include "runtime/bounded_text.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/short_copy.h"

enum class ChannelMode : uint8_t { Closed, Input, Output };

// A file's buffer, handed to the system in whole blocks of this size; the same for reading.
constexpr int ChannelBufferSize = 131072;
constexpr char EndOfInputByte = 0x1A;
// A line of the console's line input: 126 characters and the line end.
constexpr int ConsoleLineLimit = 128;
constexpr int StandardOutputBufferSize = 65536;

struct TextChannel;
struct Destination;

// The one writer of a kind of destination: hands on `bytes` (the destination's buffered bytes,
// or a write that does not fit them); 0 or IoCode::DiskWrite.
using DestinationWriter = int (*)(Destination& to, std::string_view bytes);

// Where a channel's output goes, described once, when the channel is opened for output or the
// console starts: what it is, the buffer that writes are copied into, and the writer that hands
// them on. Files and the standard output: their bytes as they are (WriteAll), or as glyphs when
// the descriptor is a terminal that the console does not draw (the console's writer); the text
// console and the console device on a terminal: the console's writers, with no buffer; the screen
// with no terminal: the standard output.
struct Destination {
  char* Bytes = nullptr;
  int End = 0;
  int Capacity = 0;      // 0: every write goes to the writer at once
  int Fd = 0;            // set with the writer
  bool Refused = false;  // a write was refused: nothing more goes out, so what went is a prefix
  LineEndFold LineEnd;   // the glyph writer's CR, kept between writes
  DestinationWriter Writer = nullptr;
};

// Bytes unchanged to the descriptor: a file, or the standard output that is not a terminal.
int WriteBytesOut(Destination& to, std::string_view bytes);

// A binding's device routines: where a channel's bytes come from and go to. Failures are
// recorded as the pending error.
struct ChannelBinding {
  // Readies the channel for its mode (a file is opened and its destination described); false
  // with the failure recorded.
  bool (*Open)(TextChannel& channel, FileAccess access);
  // Fills the channel's buffer with the next bytes (a line, for the console): their count, 0 at
  // the end of the input.
  int (*Read)(TextChannel& channel);
  // Ends the binding's use by the channel; called after the output is handed on.
  void (*Close)(TextChannel& channel);
  // Where output goes; null for a file, whose own destination is described when it is opened.
  Destination* Output = nullptr;
  // Its bytes are those of the process's standard input.
  bool ReadsStandardInput = false;
  // A screen reports no failure: a refused write loses that text only.
  bool Screen = false;
};

// The console's devices, registered by the console in one call at its start: the line inputs,
// where the text console and the console device write (null: the standard output, for the screen
// with no terminal), whether the standard output leads to the console's terminal, the writer of
// text for a terminal that the console does not draw, and what brings the terminal up to date
// before a file is opened or read (either may wait: a named pipe).
struct ConsoleDevices {
  int (*ReadTextConsole)(TextChannel& channel) = nullptr;
  int (*ReadConsoleDevice)(TextChannel& channel) = nullptr;
  Destination* TextConsole = nullptr;
  Destination* ConsoleDevice = nullptr;
  bool LinesFromStandardInput = false;  // no terminal: the line inputs read the standard input
  bool StandardOutputIsConsole = false;
  DestinationWriter TerminalTextWriter = nullptr;
  void (*BeforeFileWait)() = nullptr;
};
void RegisterConsole(const ConsoleDevices& devices);

// The run-time's own binding of files, and the bindings of the text console, the console device
// "CON" and the standard streams: the process's standard streams until the console registers.
extern const ChannelBinding FileBinding;
extern ChannelBinding TextConsoleBinding;
extern ChannelBinding ConsoleDeviceBinding;
extern ChannelBinding StandardStreamBinding;

// The standard output, shared by the standard stream's channels and the screen with no terminal.
extern Destination StandardOutputDestination;

// Writes to a destination outside a channel (the screen with no terminal, the end sequence's
// lines); a refusal is the destination's, reported to the channels that write there next.
void PutOut(Destination& to, std::string_view bytes);
// Hands on what the destination holds; 0 or IoCode::DiskWrite.
int HandOn(Destination& to);
// The text console's and the standard stream's writes for the end sequence.
void WriteToTextConsole(std::string_view bytes);
void WriteToStandardStream(std::string_view bytes);
// Hands on the standard output's buffer (end sequence, before a wait).
void HandOnStandardOutput();

// Every member starts at zero, so that the channels and their buffers take no room in the
// program's file; the descriptor is set when the channel is bound.
struct TextChannel {
  const ChannelBinding* Binding = nullptr;  // null: not bound
  Destination* Out = nullptr;  // null: no output (closed, or open for input), the slow way
  ChannelMode Mode = ChannelMode::Closed;
  int Fd = 0;
  bool InputEnded = false;  // the end of file or the byte 0x1A has been reached
  bool SkipLf = false;      // a CR ended the last line: an LF right after it belongs to it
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
// inline: the field fits the room left in the channel's destination and no error is pending; one
// copy. Everything else (a full buffer, no buffer, a channel not open for output, a signal to act
// on) goes the whole way out of line.
void WriteThroughDevice(TextChannel& channel, std::string_view text, size_t blanks);

inline size_t FieldBlanks(size_t size, int width) {
  return width > 0 && static_cast<size_t>(width) > size ? static_cast<size_t>(width) - size : 0;
}

// The blanks, then the text, at `to`.
inline void PutField(char* to, std::string_view text, size_t blanks) {
  FillBlanks(to, blanks);
  MoveShort(to + blanks, text.data(), text.size());
}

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
  WriteThroughDevice(channel, text, blanks);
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
  WriteThroughDevice(channel, std::string_view(bytes, put(bytes)), 0);
}

// Two writes made in place, one in each channel, with one test: when the channels write to two
// destinations that both have room for their most and no error is pending, each `put(at)` makes
// its bytes there, and true; otherwise nothing is made, and false, for the caller to take each
// write the whole way.
template <size_t FirstMost, size_t SecondMost, typename PutFirst, typename PutSecond>
[[gnu::always_inline]] inline bool WriteMadeInBoth(TextChannel& first, PutFirst putFirst,
                                                   TextChannel& second, PutSecond putSecond) {
  Destination* a = first.Out;
  Destination* b = second.Out;
  if (a == nullptr || b == nullptr || a == b ||
      FirstMost > static_cast<size_t>(a->Capacity - a->End) ||
      SecondMost > static_cast<size_t>(b->Capacity - b->End) || PendingIoCode != 0) [[unlikely]]
    return false;
  a->End += static_cast<int>(putFirst(a->Bytes + a->End));
  b->End += static_cast<int>(putSecond(b->Bytes + b->End));
  return true;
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
  bool Refused = false;  // its destination refused a write: nothing more goes to it
};
// Closes the channel; an output file channel's buffered bytes are written out and its open file
// is kept in `kept` instead of being closed (a file kept before is closed then).
void CloseKeepingFile(TextChannel& channel, KeptFile& kept);
// Binds a closed channel to the kept file again, writing on where it stopped (103 with none).
void ReopenKeptFile(TextChannel& channel, KeptFile& kept);
void CloseKeptFile(KeptFile& kept);

// Hands buffered output of every open file channel to the operating system (end sequence).
void WriteOutOpenFiles();
