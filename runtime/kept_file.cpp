/*
 * Moves an open descriptor between a channel and a KeptFile, and compares open files by
 * descriptor. Ownership moves with it: LetGoOfFile clears the channel's Fd before the number is
 * stored in kept, and ReopenKeptFile clears the kept one after TakeBackFile. The tests check
 * binding and mode before they use Fd, because a closed channel or one on a device has no file
 * there.
 */
#include "runtime/kept_file.h"

#include <cstring>

#include "platform/files.h"
#include "platform/io_codes.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "runtime/io_error.h"

namespace {
// File is ruled out before DeviceFor is asked; both callers have ruled out None.
bool ReadsStandardInput(const TextChannel& channel) {
  return channel.Bound != Binding::File && DeviceFor(channel.Bound).ReadsStandardInput;
}
}  // namespace

void CloseKeepingFile(TextChannel& channel, KeptFile& kept) {
  int fd = LetGoOfFile(channel);
  // Nothing was handed over, so a file kept earlier stays kept.
  if (fd < 0) return;
  CloseKeptFile(kept);
  kept.Fd = fd;
}

void ReopenKeptFile(TextChannel& channel, KeptFile& kept) {
  if (channel.Mode != ChannelMode::Closed) Close(channel);
  if (kept.Fd < 0) {
    RecordIoError(IoCode::FileNotOpen);
    return;
  }
  TakeBackFile(channel, kept.Fd);
  // The channel owns the descriptor now, and a later CloseKeptFile must not close it as well.
  kept.Fd = -1;
}

void CloseKeptFile(KeptFile& kept) {
  if (kept.Fd >= 0) FileClose(kept.Fd);
  kept.Fd = -1;
}

bool NamesOpenFile(const TextChannel& channel, std::string_view osName) {
  if (channel.Bound == Binding::None || channel.Mode == ChannelMode::Closed) return false;
  bool file = channel.Bound == Binding::File;
  bool standardInput = channel.Mode == ChannelMode::Input && ReadsStandardInput(channel);
  if (!file && !standardInput) return false;
  // The copy needs room for a terminating zero, which a string_view need not have.
  if (osName.size() >= OsNameCapacity) return false;
  char path[OsNameCapacity];
  std::memcpy(path, osName.data(), osName.size());
  path[osName.size()] = 0;
  return file ? NamesOpenFile(channel.Fd, path) : NamesStandardInput(path);
}

bool SameFileOpen(const TextChannel& reading, const TextChannel& writing) {
  if (reading.Bound == Binding::None || reading.Mode != ChannelMode::Input) return false;
  if (writing.Bound != Binding::File || writing.Mode != ChannelMode::Output) return false;
  if (reading.Bound == Binding::File) return OpenFilesSame(reading.Fd, writing.Fd);
  return ReadsStandardInput(reading) && IsStandardInputFile(writing.Fd);
}

bool SameFileAsStandardStream(const TextChannel& writing) {
  if (writing.Bound != Binding::File || writing.Mode != ChannelMode::Output) return false;
  return IsStandardInputFile(writing.Fd) || IsStandardOutputFile(writing.Fd);
}

bool IsConsoleTerminal(const TextChannel& channel) {
  if (channel.Bound != Binding::File || channel.Mode == ChannelMode::Closed) return false;
  return IsThisTerminal(channel.Fd);
}
