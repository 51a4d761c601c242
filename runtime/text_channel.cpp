#include "runtime/text_channel.h"

#include <cstring>

#include "platform/io_codes.h"
#include "platform/std_streams.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/run_end.h"

TextChannel StandardInput;
TextChannel StandardOutput;
void (*BeforeFileWait)() = nullptr;

namespace {
constexpr int MaxOpenFiles = 16;
constexpr int NumberTokenLimit = 32;

// Open file channels with output, written out by the end sequence whatever ends the run.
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

bool IsConsoleDeviceName(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'c' && (name[1] | 0x20) == 'o' &&
         (name[2] | 0x20) == 'n';
}

void ResetBuffer(TextChannel& channel) {
  channel.BufferPos = channel.BufferEnd = 0;
  channel.InputEnded = false;
  channel.SkipLf = false;
}

// --- Files ------------------------------------------------------------------------------------

bool OpenFile(TextChannel& channel, FileAccess access) {
  if (channel.NameTooLong || std::memchr(channel.OsName, 0, channel.OsNameLength) != nullptr) {
    RecordIoError(IoCode::PathNotFound);
    return false;
  }
  // An open can wait without end (a named pipe with no other end): a signal ends the run here
  // as it does at any other wait.
  if (BeforeFileWait != nullptr) BeforeFileWait();
  int result;
  while ((result = FileOpen(channel.OsName, access, channel.Fd)) == Interrupted) ActOnSignals();
  if (result != 0) {
    RecordIoError(result);
    return false;
  }
  if (access != FileAccess::Read && access != FileAccess::ReadNoWait) RememberOutputFile(channel);
  return true;
}

int ReadFile(TextChannel& channel) {
  if (BeforeFileWait != nullptr) BeforeFileWait();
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

void FlushFile(TextChannel& channel) {
  if (channel.BufferEnd == 0) return;
  int error = FileWrite(channel.Fd, {channel.Buffer, static_cast<size_t>(channel.BufferEnd)});
  channel.BufferEnd = 0;
  if (error != 0) RecordIoError(error);
}

void WriteFile(TextChannel& channel, std::string_view bytes) {
  while (!bytes.empty() && PendingIoError() == 0) {
    if (channel.BufferEnd == ChannelBufferSize) FlushFile(channel);
    size_t room = static_cast<size_t>(ChannelBufferSize - channel.BufferEnd);
    size_t taken = bytes.size() < room ? bytes.size() : room;
    std::memcpy(channel.Buffer + channel.BufferEnd, bytes.data(), taken);
    channel.BufferEnd += static_cast<int>(taken);
    bytes.remove_prefix(taken);
  }
}

void CloseFile(TextChannel& channel) {
  if (channel.Mode == ChannelMode::Output) ForgetOutputFile(channel);
  int error = FileClose(channel.Fd);
  if (error != 0 && channel.Mode == ChannelMode::Output) RecordIoError(error);
  channel.Fd = -1;
}

// --- The standard streams ---------------------------------------------------------------------

int ReadStandardInput(TextChannel& channel) {
  int got;
  while ((got = StdinRead(channel.Buffer, ChannelBufferSize)) == Interrupted) ActOnSignals();
  return got;
}

void WriteStandardOutput(TextChannel&, std::string_view bytes) {
  if (StdoutWrite(bytes) != 0 || StdoutFlush() != 0) RecordIoError(IoCode::DiskWrite);
}

void FlushStandardOutput(TextChannel&) {
  if (StdoutFlush() != 0) RecordIoError(IoCode::DiskWrite);
}

// --- Reading ----------------------------------------------------------------------------------

// Fills the buffer from the binding's source; false at the end of the input. A source that
// never ends a line (/dev/zero) still meets a check point at every refill.
bool Refill(TextChannel& channel) {
  ActOnSignals();
  int got = channel.Binding->Read(channel);
  channel.BufferPos = 0;
  channel.BufferEnd = got > 0 ? got : 0;
  return got > 0;
}

// The next byte without taking it, or -1 at the end of the input (end of file or 0x1A).
int Peek(TextChannel& channel) {
  for (;;) {
    if (channel.InputEnded) return -1;
    if (channel.BufferPos == channel.BufferEnd && !Refill(channel)) {
      channel.InputEnded = true;
      return -1;
    }
    char byte = channel.Buffer[channel.BufferPos];
    if (channel.SkipLf) {
      channel.SkipLf = false;
      if (byte == '\n') {
        channel.BufferPos++;
        continue;
      }
    }
    if (byte == EndOfInputByte) {
      channel.InputEnded = true;
      return -1;
    }
    return static_cast<unsigned char>(byte);
  }
}

void Take(TextChannel& channel) {
  channel.BufferPos++;
}

bool Allowed(TextChannel& channel, ChannelMode wanted, int wrongModeCode) {
  ActOnSignals();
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

// Takes the bytes of one line up to its end; stores at most `capacity` of them.
int TakeLine(TextChannel& channel, char* bytes, int capacity) {
  int stored = 0;
  for (int byte = Peek(channel); byte >= 0; byte = Peek(channel)) {
    Take(channel);
    if (byte == '\r') {
      channel.SkipLf = true;
      break;
    }
    if (byte == '\n') break;
    if (stored < capacity) bytes[stored++] = static_cast<char>(byte);
  }
  return stored;
}

void Open(TextChannel& channel, ChannelMode mode, FileAccess access) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  ResetBuffer(channel);
  if (channel.Binding == nullptr) {
    RecordIoError(IoCode::FileNotOpen);
    return;
  }
  if (channel.Binding->Open != nullptr && !channel.Binding->Open(channel, access)) return;
  channel.Mode = mode;
}

// The process's standard streams: the standard stream's binding, and the console's slots until
// the console fills them.
const ChannelBinding ProcessStreamsBinding = {
    nullptr, ReadStandardInput, WriteStandardOutput, FlushStandardOutput, nullptr, true};
}  // namespace

const ChannelBinding FileBinding = {OpenFile, ReadFile, WriteFile, FlushFile, CloseFile};
ChannelBinding TextConsoleBinding = ProcessStreamsBinding;
ChannelBinding ConsoleDeviceBinding = ProcessStreamsBinding;
ChannelBinding StandardStreamBinding = ProcessStreamsBinding;

void BindToTextConsole(TextChannel& channel) {
  channel.Binding = &TextConsoleBinding;
  channel.OsNameLength = 0;
}

void Bind(TextChannel& channel, std::string_view osName) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  channel.NameTooLong = osName.size() >= OsNameCapacity;
  size_t length = channel.NameTooLong ? 0 : osName.size();
  std::memcpy(channel.OsName, osName.data(), length);
  channel.OsName[length] = 0;
  channel.OsNameLength = static_cast<uint16_t>(length);
  if (osName.empty()) {
    channel.Binding = &StandardStreamBinding;
  } else if (IsConsoleDeviceName(osName)) {
    channel.Binding = &ConsoleDeviceBinding;
  } else {
    channel.Binding = &FileBinding;
  }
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
  if (!WriteAllowed(channel) || channel.Binding != &FileBinding) return;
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
  const ChannelBinding& binding = *channel.Binding;
  if (channel.Mode == ChannelMode::Output && binding.Flush != nullptr) binding.Flush(channel);
  if (binding.Close != nullptr) binding.Close(channel);
  channel.Mode = ChannelMode::Closed;
  ResetBuffer(channel);
}

[[gnu::noinline]] int32_t ReadWholeNumber(TextChannel& channel) {
  if (!ReadAllowed(channel)) return 0;
  int byte = Peek(channel);
  while (byte >= 0 && byte <= ' ') {
    Take(channel);
    byte = Peek(channel);
  }
  if (byte < 0) RunTimeErrorAt(IoCode::ReadPastEnd, __builtin_return_address(0));
  char token[NumberTokenLimit];
  int length = 0;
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
  if (Peek(channel) < 0) RunTimeErrorAt(IoCode::ReadPastEnd, __builtin_return_address(0));
  return TakeLine(channel, bytes, capacity);
}

void SkipLine(TextChannel& channel) {
  if (ReadAllowed(channel)) TakeLine(channel, nullptr, 0);
}

void WriteScreenToStdout(TextChannel&, std::string_view bytes) {
  ScreenToStdout(bytes);
}

void WriteThroughDevice(TextChannel& channel, std::string_view text, size_t blanks) {
  if (!WriteAllowed(channel)) return;
  char padding[64];
  FillBlanks(padding, blanks < sizeof padding ? blanks : sizeof padding);
  while (blanks > 0) {
    size_t chunk = blanks < sizeof padding ? blanks : sizeof padding;
    channel.Binding->Write(channel, std::string_view(padding, chunk));
    blanks -= chunk;
  }
  channel.Binding->Write(channel, text);
}

bool NamesOpenFile(const TextChannel& channel, std::string_view osName) {
  if (channel.Binding == nullptr || channel.Mode == ChannelMode::Closed) return false;
  bool file = channel.Binding == &FileBinding;
  bool standardInput = channel.Mode == ChannelMode::Input && channel.Binding->ReadsStandardInput;
  if (!file && !standardInput) return false;
  if (osName.size() >= OsNameCapacity) return false;
  char path[OsNameCapacity];
  std::memcpy(path, osName.data(), osName.size());
  path[osName.size()] = 0;
  return file ? NamesOpenFile(channel.Fd, path) : NamesStandardInput(path);
}

bool SameFileOpen(const TextChannel& reading, const TextChannel& writing) {
  if (reading.Binding == nullptr || reading.Mode != ChannelMode::Input) return false;
  if (writing.Binding != &FileBinding || writing.Mode != ChannelMode::Output) return false;
  if (reading.Binding == &FileBinding) return OpenFilesSame(reading.Fd, writing.Fd);
  return reading.Binding->ReadsStandardInput && IsStandardInputFile(writing.Fd);
}

void CloseKeepingFile(TextChannel& channel, KeptFile& kept) {
  if (channel.Binding != &FileBinding || channel.Mode != ChannelMode::Output) {
    Close(channel);
    return;
  }
  FlushFile(channel);
  ForgetOutputFile(channel);
  CloseKeptFile(kept);
  kept.Fd = channel.Fd;
  channel.Fd = -1;
  channel.Mode = ChannelMode::Closed;
  ResetBuffer(channel);
}

void ReopenKeptFile(TextChannel& channel, KeptFile& kept) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  if (kept.Fd < 0) {
    RecordIoError(IoCode::FileNotOpen);
    return;
  }
  channel.Binding = &FileBinding;
  channel.NameTooLong = false;
  channel.OsNameLength = 0;
  channel.OsName[0] = 0;
  channel.Fd = kept.Fd;
  kept.Fd = -1;
  channel.Mode = ChannelMode::Output;
  RememberOutputFile(channel);
}

void CloseKeptFile(KeptFile& kept) {
  if (kept.Fd >= 0) FileClose(kept.Fd);
  kept.Fd = -1;
}

void WriteOutOpenFiles() {
  for (auto* channel : OpenOutputFiles) {
    if (channel != nullptr) FlushFile(*channel);
  }
}
