/*
 * Runs sequential text channels over files and devices, keeping each channel's mode, binding,
 * buffer and output destination in step. Opening sets the mode, plus a destination for output;
 * reads then go through Peek and Take, which refill the buffer on demand, while writes that miss
 * the header's inline path arrive at WriteOutOfLine. Failures mostly become a pending I/O error,
 * and while one is pending the read and write entry points do nothing. File channels open for
 * output are also listed in a shared table, so the end of the run can flush what they still hold.
 */
#include "runtime/text_channel.h"

#include <cstring>

#include "platform/io_codes.h"
#include "platform/std_error.h"
#include "platform/std_streams.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/run_end.h"

TextChannel StandardInput;
TextChannel StandardOutput;

namespace {
constexpr int MaxOpenFiles = 16;
constexpr int NumberTokenLimit = 32;

// Open file channels with output, flushed by the end sequence whatever ends the run.
TextChannel* OpenOutputFiles[MaxOpenFiles];

void RememberOutputFile(TextChannel& channel) {
  for (auto& slot : OpenOutputFiles) {
    if (slot == nullptr) {
      slot = &channel;
      return;
    }
  }
}

void ForgetOutputFile(TextChannel& channel) {
  for (auto& slot : OpenOutputFiles) {
    if (slot == &channel) slot = nullptr;
  }
}

// Setting bit 0x20 folds ASCII capitals to small letters: 'C' is 0x43 and becomes 0x63, 'c'. The
// size test comes first, so the three index reads stay inside the name.
bool IsConsoleDeviceName(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'c' && (name[1] | 0x20) == 'o' &&
         (name[2] | 0x20) == 'n';
}

void ResetBuffer(TextChannel& channel) {
  channel.BufferPos = channel.BufferEnd = 0;
  channel.InputEnded = false;
  channel.LineEnd = {};
}

// Failures on a screen device are dropped; those on files and other devices become pending. The
// binding is compared first because a file has no entry to look up with DeviceOf.
void RecordFailure(TextChannel& channel, int error) {
  bool screen = channel.Bound != Binding::File && DeviceOf(channel.Bound).Screen;
  if (error != 0 && !screen) RecordIoError(error);
}

// --- Files ------------------------------------------------------------------------------------

// A file open for output: its own destination over its buffer.
void DescribeFile(TextChannel& channel) {
  NoteFileWritten(channel.Fd);
  channel.File = FileDestination(channel.Buffer, ChannelBufferSize, channel.Fd);
  channel.Out = &channel.File;
  RememberOutputFile(channel);
}

bool OpenFile(TextChannel& channel, FileAccess access) {
  // The system takes the name as a C string, so a zero byte inside it would open a file under a
  // shortened name. Both cases are reported here, since Bind itself records no error.
  if (channel.NameTooLong || std::memchr(channel.OsName, 0, channel.OsNameLength) != nullptr) {
    RecordIoError(IoCode::PathNotFound);
    return false;
  }
  // An open can wait without end (a named pipe with no other end): a signal ends the run here
  // as it does at any other wait.
  FlushBeforeWait();
  int result;
  while ((result = FileOpen(channel.OsName, access, channel.Fd)) == Interrupted) ActOnSignals();
  if (result != 0) {
    RecordIoError(result);
    return false;
  }
  return true;
}

// Returns the bytes read, or 0 at the end of the file. A failed read also gives 0, so Refill sees
// the end of the input, with the error left pending.
int ReadFile(TextChannel& channel) {
  FlushBeforeWait();
  for (;;) {
    int got = FileRead(channel.Fd, channel.Buffer, ChannelBufferSize);
    if (got >= 0) return got;
    if (got != Interrupted) {
      RecordIoError(-got);
      return 0;
    }
    ActOnSignals();
  }
}

void CloseFile(TextChannel& channel) {
  // The table must drop the channel before its descriptor goes, or the final flush could write to
  // a closed file. Only an output file's close error is recorded.
  if (channel.Mode == ChannelMode::Output) ForgetOutputFile(channel);
  int error = FileClose(channel.Fd);
  if (error != 0 && channel.Mode == ChannelMode::Output) RecordIoError(error);
  channel.Fd = -1;
}

// --- Devices ----------------------------------------------------------------------------------

int ReadDevice(TextChannel& channel) {
  const ChannelDevice& device = DeviceOf(channel.Bound);
  // A device with its own line input delivers one line per refill, at most 128 bytes; the others
  // share the plain standard input.
  if (device.ReadLine != nullptr) return device.ReadLine(channel.Buffer, ConsoleLineLimit);
  int got;
  while ((got = StdinRead(channel.Buffer, ChannelBufferSize)) == Interrupted) ActOnSignals();
  return got;
}

void BindTo(TextChannel& channel, Binding binding) {
  if (binding != Binding::File) AcceptBinding(binding);
  channel.Bound = binding;
  channel.Fd = -1;
}

// --- Reading ----------------------------------------------------------------------------------

// Fills the buffer from the binding's source; false at the end of the input. A source that
// never ends a line (/dev/zero) still meets a check point at every refill.
bool Refill(TextChannel& channel) {
  ActOnSignals();
  int got = channel.Bound == Binding::File ? ReadFile(channel) : ReadDevice(channel);
  channel.BufferPos = 0;
  channel.BufferEnd = got > 0 ? got : 0;
  return got > 0;
}

// The next byte without taking it, or -1 at the end of the input (end of file or 0x1A).
int Peek(TextChannel& channel) {
  for (;;) {
    // The end is remembered, so a source that has ended is not asked again until ResetBuffer
    // clears the flag.
    if (channel.InputEnded) return -1;
    if (channel.BufferPos == channel.BufferEnd && !Refill(channel)) {
      channel.InputEnded = true;
      return -1;
    }
    char byte = channel.Buffer[channel.BufferPos];
    // The LF of a CR LF is dropped here, at the next read, and not right after the CR. A line
    // typed at a terminal is thus complete at its CR, without waiting for one more byte.
    if (channel.LineEnd.IsSecondHalf(static_cast<uint8_t>(byte))) {
      channel.BufferPos++;
      continue;
    }
    // The end byte is not taken; whatever follows it in the buffer stays unread.
    if (byte == EndOfInputByte) {
      channel.InputEnded = true;
      return -1;
    }
    return static_cast<unsigned char>(byte);
  }
}

// Valid only after Peek has returned a byte: the position is advanced without checking it against
// BufferEnd.
void Take(TextChannel& channel) {
  channel.BufferPos++;
}

bool Allowed(TextChannel& channel, ChannelMode wanted, int wrongModeCode) {
  ActOnSignals();
  // A pending error blocks the operation before the mode is looked at, so no second error is
  // recorded on top of it.
  if (PendingIoError() != 0) return false;
  if (channel.Mode != wanted) {
    RecordIoError(channel.Mode == ChannelMode::Closed ? IoCode::FileNotOpen : wrongModeCode);
    return false;
  }
  return true;
}

bool ReadAllowed(TextChannel& channel) {
  return Allowed(channel, ChannelMode::Input, IoCode::NotOpenForInput);
}

bool WriteAllowed(TextChannel& channel) {
  return Allowed(channel, ChannelMode::Output, IoCode::NotOpenForOutput);
}

// Takes the bytes of one line up to its end (the LF of a CR LF is left to the next Peek, which
// passes over it); stores at most `capacity` of them.
int TakeLine(TextChannel& channel, char* bytes, int capacity) {
  int stored = 0;
  for (int byte = Peek(channel); byte >= 0; byte = Peek(channel)) {
    Take(channel);
    if (LineEndFold::EndsLine(static_cast<uint8_t>(byte))) break;
    // Bytes beyond the capacity are taken but not stored. With capacity 0 `bytes` is never
    // touched, which lets SkipLine pass null.
    if (stored < capacity) bytes[stored++] = static_cast<char>(byte);
  }
  return stored;
}

void Open(TextChannel& channel, ChannelMode mode, FileAccess access) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  ResetBuffer(channel);
  if (channel.Bound == Binding::None) {
    RecordIoError(IoCode::FileNotOpen);
    return;
  }
  bool file = channel.Bound == Binding::File;
  if (file && !OpenFile(channel, access)) return;
  // Set only once the file is open, so a failed open leaves the channel closed. For input Out
  // stays null, which sends a stray write to WriteOutOfLine and its mode check.
  channel.Mode = mode;
  if (mode != ChannelMode::Output) return;
  if (file) {
    DescribeFile(channel);
  } else {
    channel.Out = DeviceOf(channel.Bound).Out;
  }
}

// Bound and OsName are kept, so a closed channel can be opened again without a new Bind.
void Unbind(TextChannel& channel) {
  channel.Mode = ChannelMode::Closed;
  channel.Out = nullptr;
  ResetBuffer(channel);
}
}  // namespace

void BindToProcessStreams(TextChannel& channel) {
  BindTo(channel, Binding::ProcessStreams);
  channel.OsNameLength = 0;
}

void BindToTextConsole(TextChannel& channel) {
  BindTo(channel, Binding::TextConsole);
  channel.OsNameLength = 0;
}

void Bind(TextChannel& channel, std::string_view osName) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  // A name of exactly OsNameCapacity bytes is already too long, because the terminating zero needs
  // a place.
  channel.NameTooLong = osName.size() >= OsNameCapacity;
  size_t length = channel.NameTooLong ? 0 : osName.size();
  std::memcpy(channel.OsName, osName.data(), length);
  channel.OsName[length] = 0;
  channel.OsNameLength = static_cast<uint16_t>(length);
  BindTo(channel, BindingOfName(osName));
}

Binding BindingOfName(std::string_view osName) {
  if (osName.empty()) return Binding::StandardStreams;
  return IsConsoleDeviceName(osName) ? Binding::ConsoleDevice : Binding::File;
}

void OpenForReading(TextChannel& channel) {
  Open(channel, ChannelMode::Input, FileAccess::Read);
}

void ProbeForReading(TextChannel& channel) {
  Open(channel, ChannelMode::Input, FileAccess::ReadNoWait);
}

void Create(TextChannel& channel) {
  Open(channel, ChannelMode::Output, FileAccess::CreateOrEmpty);
}

void CreateKeeping(TextChannel& channel) {
  Open(channel, ChannelMode::Output, FileAccess::CreateOrKeep);
}

void CutToEmpty(TextChannel& channel) {
  if (!WriteAllowed(channel) || channel.Bound != Binding::File) return;
  int error = FileCutToEmpty(channel.Fd);
  if (error != 0) RecordIoError(error);
}

void CreateNew(TextChannel& channel) {
  Open(channel, ChannelMode::Output, FileAccess::CreateNew);
}

void OpenForAppending(TextChannel& channel) {
  Open(channel, ChannelMode::Output, FileAccess::AppendAtEnd);
}

void Close(TextChannel& channel) {
  if (channel.Mode == ChannelMode::Closed) {
    RecordIoError(IoCode::FileNotOpen);
    return;
  }
  // The flush needs the descriptor still open, and CloseFile still reads Mode, so Unbind has to
  // come last.
  if (channel.Mode == ChannelMode::Output) RecordFailure(channel, Flush(*channel.Out));
  if (channel.Bound == Binding::File) CloseFile(channel);
  Unbind(channel);
}

// Kept out of line so that the return address handed to ReadPastEndAt lies in the calling code.
[[gnu::noinline]] int32_t ReadWholeNumber(TextChannel& channel) {
  if (!ReadAllowed(channel)) return 0;
  int byte = Peek(channel);
  // Line ends count as blanks too, so the number may stand several lines further on.
  while (byte >= 0 && byte <= ' ') {
    Take(channel);
    byte = Peek(channel);
  }
  if (byte < 0) ReadPastEndAt(__builtin_return_address(0));
  char token[NumberTokenLimit];
  int length = 0;
  // The byte that ends the token is left unread: for "12" and CR LF the token is "12" and the CR
  // remains, for SkipLine to take. The -1 of the input's end also stops the loop.
  while (byte > ' ' && length < NumberTokenLimit) {
    token[length++] = static_cast<char>(byte);
    Take(channel);
    byte = Peek(channel);
  }
  int32_t value = 0;
  if (!ParseWholeNumber(std::string_view(token, static_cast<size_t>(length)), value)) {
    RecordIoError(IoCode::InvalidNumber);
    return 0;
  }
  return value;
}

[[gnu::noinline]] int ReadLineBytes(TextChannel& channel, char* bytes, int capacity) {
  if (!ReadAllowed(channel)) return 0;
  // Only an end before the first byte counts as reading past the end. An empty line returns 0, and
  // a last line without a line end is returned normally.
  if (Peek(channel) < 0) ReadPastEndAt(__builtin_return_address(0));
  return TakeLine(channel, bytes, capacity);
}

void SkipLine(TextChannel& channel) {
  if (ReadAllowed(channel)) TakeLine(channel, nullptr, 0);
}

void WriteOutOfLine(TextChannel& channel, std::string_view text, size_t blanks) {
  if (!WriteAllowed(channel)) return;
  char padding[64];
  FillBlanks(padding, blanks < sizeof padding ? blanks : sizeof padding);
  // Blanks go out in pieces of at most 64: 150 are written as 64, 64 and 22, all before the text.
  while (blanks > 0) {
    size_t chunk = blanks < sizeof padding ? blanks : sizeof padding;
    RecordFailure(channel, Put(*channel.Out, std::string_view(padding, chunk)));
    blanks -= chunk;
  }
  RecordFailure(channel, Put(*channel.Out, text));
}

int LetGoOfFile(TextChannel& channel) {
  bool file = channel.Bound == Binding::File && channel.Mode == ChannelMode::Output;
  if (file) RecordIoError(Flush(channel.File));
  // A file that refused a write is not handed over, so no later channel can write on after the
  // bytes it lost.
  if (!file || channel.File.Refused) {
    Close(channel);
    return -1;
  }
  // The descriptor now belongs to the caller, so the channel leaves the table and forgets it
  // without going through Close, which would close the file.
  ForgetOutputFile(channel);
  int fd = channel.Fd;
  channel.Fd = -1;
  Unbind(channel);
  return fd;
}

// The channel must be closed beforehand, as its old descriptor is overwritten here. It has no name
// afterwards, and DescribeFile gives it a fresh destination and puts it back in the table.
void TakeBackFile(TextChannel& channel, int fd) {
  channel.Bound = Binding::File;
  channel.NameTooLong = false;
  channel.OsNameLength = 0;
  channel.OsName[0] = 0;
  channel.Fd = fd;
  channel.Mode = ChannelMode::Output;
  DescribeFile(channel);
}

void FlushOpenFiles() {
  for (auto* channel : OpenOutputFiles) {
    if (channel != nullptr) RecordIoError(Flush(channel->File));
  }
}
