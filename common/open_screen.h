// The title that opens a screen of either program.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text_channel.h"

// Whether each write of the title is a required step, or a failure is left pending for a later
// step to find.
enum class TitleWrites : uint8_t { Required, LeftPending };

// A negative `pause` waits for a key, any other pauses `pause` tenths of a second (0 not at all);
// then the window is cleared and `title` written to `channel` right-aligned in a field of its
// length div 2 + 40, which centres it on an 80-column line, and the line ended.
void OpenScreen(TextChannel& channel, std::string_view title, int16_t pause, TitleWrites writes);
