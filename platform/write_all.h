// Whole-buffer writes to a descriptor, as they are or as a terminal must show them.
#pragma once

#include <string_view>

// Hands every byte to the descriptor, across partial writes and interruptions; returns 0 or the
// error number of a refused write.
int WriteAllBytes(int fd, std::string_view bytes);

// The same for code-page text bound for a terminal: every byte as ShownOnTerminal makes it, so
// that no byte acts as a control. `afterCr` is the descriptor's own, kept between writes.
int WriteShownBytes(int fd, std::string_view bytes, bool& afterCr);
