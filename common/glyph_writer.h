// The writer of code-page text for a terminal that the console does not draw (a report file or
// the standard output that is a terminal).
#pragma once

#include <string_view>

#include "runtime/text_channel.h"

// Every byte as its glyph, so that none acts as a control, and a line end as the terminal's own
// newline. Returns 0, or the code of the write that failed.
int WriteShownOnTerminal(Destination& to, std::string_view bytes);
