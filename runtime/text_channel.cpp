#include "runtime/text_channel.h"

#include <cstring>

#include "platform/io_codes.h"
#include "platform/std_streams.h"
#include "platform/write_all.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/run_end.h"

TextChannel StandardInput;
TextChannel StandardOutput;

namespace {
alignas(64) char StandardOutputBytes[StandardOutputBufferSize];
}  // namespace

Destination StandardOutputDestination = {
    StandardOutputBytes, 0, StandardOutputBufferSize, 1, false, {}, WriteBytesOut};

namespace {
constexpr int MaxOpenFiles = 16;
// From the console's registration: what brings the terminal up to date before a wait, and the
// writer of text for a terminal that the console does not draw.
void (*BeforeFileWait)() = nullptr;
DestinationWriter TerminalTextWriter = nullptr;
bool StandardOutputDescribed = false;
bool StandardOutputIsTerminal = false;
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

// --- Destinations ---------------------------------------------------------------------------

// A terminal that the console does not draw gets the text as glyphs, once the console has
// registered its writer for it; anything else, and any terminal before that, the bytes.
DestinationWriter WriterFor(bool terminal) {
  return terminal && TerminalTextWriter != nullptr ? TerminalTextWriter : WriteBytesOut;
}

// The standard output is one for the run: asked once whether it is a terminal.
void DescribeStandardOutput() {
  if (!StandardOutputDescribed) {
    StandardOutputIsTerminal = OutputIsTerminal(1);
    StandardOutputDescribed = true;
    BeforeStandardInputRead = HandOnStandardOutput;
  }
  StandardOutputDestination.Writer = WriterFor(StandardOutputIsTerminal);
}

// Every write out goes through here. After a refusal the destination takes nothing more and
// holds nothing: what reached the file is an exact prefix of what the run meant to write.
int Deliver(Destination& to, std::string_view bytes) {
  if (to.Refused) return IoCode::DiskWrite;
  int error = to.Writer(to, bytes);
  if (error != 0) {
    to.Refused = true;
    to.End = 0;
    to.Capacity = 0;
  }
  return error;
}

// Fills the buffer, handing it on each time it is full; a destination with no buffer gets the
// bytes at once.
int Put(Destination& to, std::string_view bytes) {
  if (to.Capacity == 0) return bytes.empty() ? 0 : Deliver(to, bytes);
  while (!bytes.empty()) {
    size_t room = static_cast<size_t>(to.Capacity - to.End);
    size_t taken = bytes.size() < room ? bytes.size() : room;
    std::memcpy(to.Bytes + to.End, bytes.data(), taken);
    to.End += static_cast<int>(taken);
    bytes.remove_prefix(taken);
    if (bytes.empty()) break;
    if (int error = HandOn(to); error != 0) return error;
  }
  return 0;
}

void PutFromChannel(TextChannel& channel, std::string_view bytes) {
  int error = Put(*channel.Out, bytes);
  if (error != 0 && !channel.Binding->Screen) RecordIoError(error);
}

// What may wait (a named pipe) comes after what was written before it is out or shown.
void BeforeWait() {
  HandOnStandardOutput();
  if (BeforeFileWait != nullptr) BeforeFileWait();
}

// --- Files ------------------------------------------------------------------------------------

// A file open for output: its own buffer, and its writer by whether it is a terminal.
void DescribeFile(TextChannel& channel, bool refused = false) {
  channel.File = {channel.Buffer, 0,  refused ? 0 : ChannelBufferSize,        channel.Fd,
                  refused,        {}, WriterFor(OutputIsTerminal(channel.Fd))};
  RememberOutputFile(channel);
}

bool OpenFile(TextChannel& channel, FileAccess access) {
  if (channel.NameTooLong || std::memchr(channel.OsName, 0, channel.OsNameLength) != nullptr) {
    RecordIoError(IoCode::PathNotFound);
    return false;
  }
  // An open can wait without end (a named pipe with no other end): a signal ends the run here
  // as it does at any other wait.
  BeforeWait();
  int result;
  while ((result = FileOpen(channel.OsName, access, channel.Fd)) == Interrupted) ActOnSignals();
  if (result != 0) {
    RecordIoError(result);
    return false;
  }
  if (access != FileAccess::Read && access != FileAccess::ReadNoWait) DescribeFile(channel);
  return true;
}

int ReadFile(TextChannel& channel) {
  BeforeWait();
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
  if (int error = HandOn(channel.File); error != 0) RecordIoError(error);
}

void CloseFile(TextChannel& channel) {
  if (channel.Mode == ChannelMode::Output) ForgetOutputFile(channel);
  int error = FileClose(channel.Fd);
  if (error != 0 && channel.Mode == ChannelMode::Output) RecordIoError(error);
  channel.Fd = -1;
}

// --- The standard streams ---------------------------------------------------------------------

bool OpenStandardStream(TextChannel&, FileAccess) {
  DescribeStandardOutput();
  return true;
}

int ReadStandardInput(TextChannel& channel) {
  int got;
  while ((got = StdinRead(channel.Buffer, ChannelBufferSize)) == Interrupted) ActOnSignals();
  return got;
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
  const ChannelBinding& binding = *channel.Binding;
  if (binding.Open != nullptr && !binding.Open(channel, access)) return;
  channel.Mode = mode;
  if (mode == ChannelMode::Output)
    channel.Out = binding.Output != nullptr ? binding.Output : &channel.File;
}

// The process's standard streams: the standard stream's binding, and the console's until it
// registers its devices.
const ChannelBinding ProcessStreamsBinding = {
    OpenStandardStream, ReadStandardInput, nullptr, &StandardOutputDestination, true, false};
}  // namespace

const ChannelBinding FileBinding = {OpenFile, ReadFile, CloseFile, nullptr, false, false};
ChannelBinding TextConsoleBinding = {
    OpenStandardStream, ReadStandardInput, nullptr, &StandardOutputDestination, true, true};
ChannelBinding ConsoleDeviceBinding = ProcessStreamsBinding;
ChannelBinding StandardStreamBinding = ProcessStreamsBinding;

int WriteBytesOut(Destination& to, std::string_view bytes) {
  return WriteAll(to.Fd, bytes);
}

int HandOn(Destination& to) {
  if (to.End == 0) return to.Refused ? IoCode::DiskWrite : 0;
  int error = Deliver(to, std::string_view(to.Bytes, static_cast<size_t>(to.End)));
  to.End = 0;
  return error;
}

void PutOut(Destination& to, std::string_view bytes) {
  Put(to, bytes);
}

void WriteToTextConsole(std::string_view bytes) {
  PutOut(*TextConsoleBinding.Output, bytes);
}

void WriteToStandardStream(std::string_view bytes) {
  PutOut(*StandardStreamBinding.Output, bytes);
}

void HandOnStandardOutput() {
  HandOn(StandardOutputDestination);
}

void RegisterConsole(const ConsoleDevices& devices) {
  Destination* screen =
      devices.TextConsole != nullptr ? devices.TextConsole : &StandardOutputDestination;
  Destination* device =
      devices.ConsoleDevice != nullptr ? devices.ConsoleDevice : &StandardOutputDestination;
  bool linesFromStandardInput = devices.LinesFromStandardInput;
  TextConsoleBinding = {nullptr, devices.ReadTextConsole, nullptr,
                        screen,  linesFromStandardInput,  true};
  ConsoleDeviceBinding = {nullptr, devices.ReadConsoleDevice, nullptr,
                          device,  linesFromStandardInput,    false};
  if (devices.StandardOutputIsConsole) StandardStreamBinding.Output = device;
  BeforeFileWait = devices.BeforeFileWait;
  TerminalTextWriter = devices.TerminalTextWriter;
  DescribeStandardOutput();
}

void BindToTextConsole(TextChannel& channel) {
  channel.Binding = &TextConsoleBinding;
  channel.Fd = -1;
  channel.OsNameLength = 0;
}

void Bind(TextChannel& channel, std::string_view osName) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  channel.NameTooLong = osName.size() >= OsNameCapacity;
  size_t length = channel.NameTooLong ? 0 : osName.size();
  std::memcpy(channel.OsName, osName.data(), length);
  channel.OsName[length] = 0;
  channel.OsNameLength = static_cast<uint16_t>(length);
  channel.Fd = -1;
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
  if (channel.Mode == ChannelMode::Output) {
    int error = HandOn(*channel.Out);
    if (error != 0 && !binding.Screen) RecordIoError(error);
  }
  if (binding.Close != nullptr) binding.Close(channel);
  channel.Mode = ChannelMode::Closed;
  channel.Out = nullptr;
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

void WriteThroughDevice(TextChannel& channel, std::string_view text, size_t blanks) {
  if (!WriteAllowed(channel)) return;
  char padding[64];
  FillBlanks(padding, blanks < sizeof padding ? blanks : sizeof padding);
  while (blanks > 0) {
    size_t chunk = blanks < sizeof padding ? blanks : sizeof padding;
    PutFromChannel(channel, std::string_view(padding, chunk));
    blanks -= chunk;
  }
  PutFromChannel(channel, text);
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
  kept.Refused = channel.File.Refused;
  channel.Fd = -1;
  channel.Mode = ChannelMode::Closed;
  channel.Out = nullptr;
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
  DescribeFile(channel, kept.Refused);
  channel.Out = &channel.File;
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
