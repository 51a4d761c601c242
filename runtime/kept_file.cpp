/*
 * Passes one open descriptor between a channel and its holder, where -1 means empty.
 */
#include "runtime/kept_file.h"

#include "platform/files.h"
#include "platform/io_codes.h"
#include "runtime/io_error.h"

void CloseKeepingFile(TextChannel& channel, KeptFile& kept) {
  int fd = LetGoOfFile(channel);
  // With no descriptor let go, a file kept earlier stays kept.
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
  // The channel owns it now.
  kept.Fd = -1;
}

void CloseKeptFile(KeptFile& kept) {
  if (kept.Fd >= 0) FileClose(kept.Fd);
  kept.Fd = -1;
}
