#include "runtime/text_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/console.h"
#include "platform/signals.h"
#include "platform/std_streams.h"
#include "platform/write_all.h"
#include "runtime/io_error.h"
#include "runtime/number_text.h"
#include "runtime/system.h"

TextChannel Input;
TextChannel Output;

namespace {
constexpr int MaxOpenFiles = 16;
constexpr int NumberTokenLimit = 32;
constexpr int ConsoleLineLimit = 128;  // 126 characters and the line end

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

// ENOENT means a missing file or a missing directory on the way; the two have their own codes.
int OpenFailureCode(const char* path, int error) {
  if (error != ENOENT) return IoCodeFromErrno(error);
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr || slash == path) return IoCode::FileNotFound;
  char directory[OsNameCapacity];
  size_t length = static_cast<size_t>(slash - path);
  std::memcpy(directory, path, length);
  directory[length] = 0;
  struct stat info;
  return stat(directory, &info) == 0 ? IoCode::FileNotFound : IoCode::PathNotFound;
}

void ResetBuffer(TextChannel& channel) {
  channel.BufferPos = channel.BufferEnd = 0;
  channel.InputEnded = false;
  channel.SkipLf = false;
}

// Opens the channel's file; false with the failure pending.
bool OpenFile(TextChannel& channel, int flags) {
  if (channel.NameTooLong || std::memchr(channel.OsName, 0, channel.OsNameLength) != nullptr) {
    SetIoError(IoCode::PathNotFound);
    return false;
  }
  int fd;
  // An open can wait without end (a named pipe with no other end): a signal ends the run here
  // as it does at any other wait.
  for (;;) {
    fd = ::open(channel.OsName, flags | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) break;
    PollSignals();
  }
  if (fd < 0) {
    SetIoError(OpenFailureCode(channel.OsName, errno));
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    SetIoError(IoCode::AccessDenied);
    return false;
  }
  channel.Fd = fd;
  return true;
}

void Open(TextChannel& channel, ChannelMode mode, int fileFlags) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  ResetBuffer(channel);
  if (channel.Kind == Binding::None) {
    SetIoError(IoCode::FileNotOpen);
    return;
  }
  if (channel.Kind == Binding::File && !OpenFile(channel, fileFlags)) return;
  channel.Mode = mode;
  if (mode == ChannelMode::Output && channel.Kind == Binding::File) RememberOutputFile(channel);
}

void FlushFile(TextChannel& channel) {
  if (channel.BufferEnd == 0) return;
  int error = WriteAllBytes(channel.Fd, {channel.Buffer, static_cast<size_t>(channel.BufferEnd)});
  channel.BufferEnd = 0;
  if (error != 0) SetIoError(IoCode::DiskWrite);
}

// The operating system's own streams reach the terminal through the screen model when they
// lead to it.
void WriteStream(std::string_view bytes, bool toTerminal) {
  if (toTerminal) {
    DeviceWrite(bytes);
    return;
  }
  if (StdoutWrite(bytes) != 0 || StdoutFlush() != 0) SetIoError(IoCode::DiskWrite);
}

void Put(TextChannel& channel, std::string_view bytes) {
  switch (channel.Kind) {
    case Binding::TextConsole:
      ConsoleWrite(bytes);
      return;
    case Binding::ConsoleDevice:
      WriteStream(bytes, HaveTerminal());
      return;
    case Binding::StandardStream:
      WriteStream(bytes, StdoutIsTerminal());
      return;
    case Binding::File:
      while (!bytes.empty() && PendingIoError() == 0) {
        if (channel.BufferEnd == ChannelBufferSize) FlushFile(channel);
        size_t room = static_cast<size_t>(ChannelBufferSize - channel.BufferEnd);
        size_t taken = bytes.size() < room ? bytes.size() : room;
        std::memcpy(channel.Buffer + channel.BufferEnd, bytes.data(), taken);
        channel.BufferEnd += static_cast<int>(taken);
        bytes.remove_prefix(taken);
      }
      return;
    case Binding::None:
      return;
  }
}

int ReadFile(TextChannel& channel) {
  for (;;) {
    ssize_t got = ::read(channel.Fd, channel.Buffer, ChannelBufferSize);
    if (got >= 0) return static_cast<int>(got);
    if (errno != EINTR) {
      SetIoError(IoCode::ReadPastEnd);
      return 0;
    }
    PollSignals();
  }
}

// Fills the buffer from the binding's source; false at the end of the input.
bool Refill(TextChannel& channel) {
  int got = 0;
  switch (channel.Kind) {
    case Binding::TextConsole:
      got = ConsoleReadLine(channel.Buffer, ConsoleLineLimit);
      break;
    case Binding::ConsoleDevice:
      got = HaveTerminal() ? DeviceReadLine(channel.Buffer, ConsoleLineLimit)
                           : StdinRead(channel.Buffer, ChannelBufferSize);
      break;
    case Binding::StandardStream:
      got = StdinRead(channel.Buffer, ChannelBufferSize);
      break;
    case Binding::File:
      got = ReadFile(channel);
      break;
    case Binding::None:
      break;
  }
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

bool ReadAllowed(TextChannel& channel) {
  PollSignals();
  if (PendingIoError() != 0) return false;
  if (channel.Mode != ChannelMode::Input) {
    SetIoError(channel.Mode == ChannelMode::Closed ? IoCode::FileNotOpen : IoCode::NotOpenForInput);
    return false;
  }
  return true;
}

bool WriteAllowed(TextChannel& channel) {
  PollSignals();
  if (PendingIoError() != 0) return false;
  if (channel.Mode != ChannelMode::Output) {
    SetIoError(channel.Mode == ChannelMode::Closed ? IoCode::FileNotOpen
                                                   : IoCode::NotOpenForOutput);
    return false;
  }
  return true;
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
}  // namespace

void AssignConsole(TextChannel& channel) {
  channel.Kind = Binding::TextConsole;
  channel.OsNameLength = 0;
}

void Assign(TextChannel& channel, std::string_view osName) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  channel.NameTooLong = osName.size() >= OsNameCapacity;
  size_t length = channel.NameTooLong ? 0 : osName.size();
  std::memcpy(channel.OsName, osName.data(), length);
  channel.OsName[length] = 0;
  channel.OsNameLength = static_cast<uint16_t>(length);
  if (osName.empty()) {
    channel.Kind = Binding::StandardStream;
  } else if (IsConsoleDeviceName(osName)) {
    channel.Kind = Binding::ConsoleDevice;
  } else {
    channel.Kind = Binding::File;
  }
}

void Reset(TextChannel& channel) {
  Open(channel, ChannelMode::Input, O_RDONLY);
}

void Rewrite(TextChannel& channel) {
  Open(channel, ChannelMode::Output, O_WRONLY | O_CREAT | O_TRUNC);
}

void RewriteNew(TextChannel& channel) {
  Open(channel, ChannelMode::Output, O_WRONLY | O_CREAT | O_EXCL);
}

void Append(TextChannel& channel) {
  Open(channel, ChannelMode::Output, O_WRONLY | O_APPEND);
}

void Close(TextChannel& channel) {
  if (channel.Mode == ChannelMode::Closed) {
    SetIoError(IoCode::FileNotOpen);
    return;
  }
  if (channel.Kind == Binding::File) {
    if (channel.Mode == ChannelMode::Output) {
      FlushFile(channel);
      ForgetOutputFile(channel);
    }
    if (::close(channel.Fd) != 0 && channel.Mode == ChannelMode::Output && errno != EINTR) {
      SetIoError(IoCode::DiskWrite);
    }
    channel.Fd = -1;
  } else if (channel.Mode == ChannelMode::Output && channel.Kind == Binding::StandardStream) {
    if (StdoutFlush() != 0) SetIoError(IoCode::DiskWrite);
  }
  channel.Mode = ChannelMode::Closed;
  ResetBuffer(channel);
}

[[gnu::noinline]] int32_t ReadInteger(TextChannel& channel) {
  if (!ReadAllowed(channel)) return 0;
  int byte = Peek(channel);
  while (byte >= 0 && byte <= ' ') {
    Take(channel);
    byte = Peek(channel);
  }
  if (byte < 0) RunErrorAt(IoCode::ReadPastEnd, __builtin_return_address(0));
  char token[NumberTokenLimit];
  int length = 0;
  while (byte > ' ' && length < NumberTokenLimit) {
    token[length++] = static_cast<char>(byte);
    Take(channel);
    byte = Peek(channel);
  }
  int32_t value = 0;
  if (!ParseWholeNumber(std::string_view(token, static_cast<size_t>(length)), value)) {
    SetIoError(IoCode::InvalidNumber);
    return 0;
  }
  return value;
}

[[gnu::noinline]] int ReadLineBytes(TextChannel& channel, char* bytes, int capacity) {
  if (!ReadAllowed(channel)) return 0;
  if (Peek(channel) < 0) RunErrorAt(IoCode::ReadPastEnd, __builtin_return_address(0));
  return TakeLine(channel, bytes, capacity);
}

void SkipLine(TextChannel& channel) {
  if (ReadAllowed(channel)) TakeLine(channel, nullptr, 0);
}

void Write(TextChannel& channel, std::string_view text, int width) {
  static constexpr char Blanks[] =
      "                                                                ";
  if (!WriteAllowed(channel)) return;
  for (int pad = width - static_cast<int>(text.size()); pad > 0;) {
    int chunk = pad < 64 ? pad : 64;
    Put(channel, std::string_view(Blanks, static_cast<size_t>(chunk)));
    pad -= chunk;
  }
  Put(channel, text);
}

void WriteNumber(TextChannel& channel, int64_t value, int width) {
  char digits[24];
  int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  Write(channel, std::string_view(digits, static_cast<size_t>(length)), width);
}

void WriteLineEnd(TextChannel& channel) {
  Write(channel, "\r\n");
}

bool NamesOpenFile(const TextChannel& channel, std::string_view osName) {
  if (channel.Kind != Binding::File || channel.Mode == ChannelMode::Closed) return false;
  if (osName.size() >= OsNameCapacity) return false;
  char path[OsNameCapacity];
  std::memcpy(path, osName.data(), osName.size());
  path[osName.size()] = 0;
  struct stat named, open;
  return stat(path, &named) == 0 && fstat(channel.Fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

void FlushAllFiles() {
  for (auto* channel : OpenOutputFiles) {
    if (channel != nullptr) FlushFile(*channel);
  }
}
