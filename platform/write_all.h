// Whole-buffer writes to a descriptor.
#pragma once

#include <string_view>

// Hands every byte to the descriptor, across partial writes and interruptions; returns 0 or the
// error number of a refused write.
int WriteAllBytes(int fd, std::string_view bytes);
