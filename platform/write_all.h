// Whole-buffer writes to a descriptor, as they are or as a terminal must show them.
#pragma once

#include <string_view>

// Hands every byte to the descriptor, across partial writes and interruptions; returns 0 or the
// error number of a refused write. For the terminal's own bytes, which must all arrive.
int WriteAllBytes(int fd, std::string_view bytes);

// The same for a file or the standard output, whose reader may never come: a descriptor left
// non-blocking is waited for; but once a signal is to end the run (pending or taken), a write
// that cannot go at once is given up (EAGAIN), so neither the signal nor the way out waits for
// that reader.
int WriteOutBytes(int fd, std::string_view bytes);

// WriteOutBytes for code-page text bound for a terminal: every byte as ShownOnTerminal makes it,
// so that no byte acts as a control. `afterCr` is the descriptor's own, kept between writes.
int WriteShownBytes(int fd, std::string_view bytes, bool& afterCr);

// An output descriptor as its writes must treat it, decided once: a terminal gets the text as
// glyphs, anything else its bytes unchanged.
struct OutputDescriptor {
  bool Terminal = false;
  bool AfterCr = false;
};
OutputDescriptor DescribeOutput(int fd);
int WriteToOutput(OutputDescriptor& output, int fd, std::string_view bytes);
