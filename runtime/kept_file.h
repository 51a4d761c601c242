// The kept report file: a file channel's open file kept aside while the channel is bound
// elsewhere, so that the channel comes back to the very file it had, whatever its name leads to
// by then; and the tests of whether an open file is the same as another.
#pragma once

#include <string_view>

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

// Whether the channel is open on a file, or reads the standard input, and the name leads to
// that same file.
bool NamesOpenFile(const TextChannel& channel, std::string_view osName);

// Whether the channel is open on a file that is the terminal the console draws, by any of its
// names.
bool IsConsoleTerminal(const TextChannel& channel);

// Whether the channel that reads (a file, or the standard input) has the same file open as the
// file channel that writes.
bool SameFileOpen(const TextChannel& reading, const TextChannel& writing);
// Whether the file channel that writes has the regular file of the standard input or of the
// standard output open: emptying the one loses the input, the screen's bytes would overwrite
// the report at the other's own offset.
bool SameFileAsStandardStream(const TextChannel& writing);
