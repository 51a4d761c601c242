// The kept report file: a file channel's open file kept aside while the channel is bound
// elsewhere, so that the channel comes back to the very file it had, whatever its name leads to
// by then.
#pragma once

#include "runtime/text_channel.h"

struct KeptFile {
  int Fd = -1;
};
// Closes the channel; an output file channel's buffered bytes are flushed and its open file is
// kept in `kept` instead of being closed (a file kept before is closed then). A file that
// refused a write is closed and not kept: what it holds stays an exact prefix of what was meant.
void CloseKeepingFile(TextChannel& channel, KeptFile& kept);
// Binds a closed channel to the kept file again, writing on where it stopped (103 with none).
void ReopenKeptFile(TextChannel& channel, KeptFile& kept);
void CloseKeptFile(KeptFile& kept);
