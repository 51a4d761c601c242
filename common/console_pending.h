// Text written to the console but not yet put into its cells. A long listing writes a few bytes
// at a time, and most of its rows scroll away before anyone looks; gathering the writes and
// putting only what stays in sight keeps the cells exact at a fraction of the work. The cells
// must be brought up to date (PendingApply) before anything else reads or changes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console_model.h"

constexpr int PendingCapacity = 16384;
constexpr int MaxPendingSegments = 1024;

struct PendingSegment {
  int Start;  // the offset of the segment's first byte
  uint8_t Attr;
};

struct PendingText {
  char Bytes[PendingCapacity];
  int Length = 0;
  PendingSegment Segments[MaxPendingSegments];
  int SegmentCount = 0;
};

// Adds bytes written in `attr`; false when there is no room (apply, then add again).
bool PendingAppend(PendingText& pending, std::string_view bytes, uint8_t attr);
// Puts the pending text into the cells, as writing it byte by byte would, and empties it.
void PendingApply(PendingText& pending, ScreenModel& model);
// Where the writes that leave a mark on the whole screen begin: 0, or the offset of a CR after
// which the screen is scrolled clean, with the cursor already on the last row before it.
int SkippablePrefix(std::string_view bytes);
