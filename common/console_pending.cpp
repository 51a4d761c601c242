#include "common/console_pending.h"

#include <cstring>

namespace {
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';

bool IsWholeScreen(const ConsoleWindow& window) {
  return window.Left == 0 && window.Top == 0 && window.Right == ScreenColumns - 1 &&
         window.Bottom == ScreenRows - 1;
}

// Whether the bytes hold at least `wanted` LFs; looks no further than it must.
bool HasLineFeeds(const char* bytes, int length, int wanted) {
  const char* end = bytes + length;
  for (int count = 0; count < wanted; ++count) {
    const void* found = std::memchr(bytes, LineFeed, static_cast<size_t>(end - bytes));
    if (found == nullptr) return false;
    bytes = static_cast<const char*>(found) + 1;
  }
  return true;
}
}  // namespace

bool PendingAppend(PendingText& pending, std::string_view bytes, uint8_t attr) {
  if (bytes.size() > static_cast<size_t>(PendingCapacity - pending.Length)) return false;
  bool sameAttr =
      pending.SegmentCount > 0 && pending.Segments[pending.SegmentCount - 1].Attr == attr;
  if (!sameAttr) {
    if (pending.SegmentCount == MaxPendingSegments) return false;
    pending.Segments[pending.SegmentCount++] = PendingSegment{pending.Length, attr};
  }
  std::memcpy(pending.Bytes + pending.Length, bytes.data(), bytes.size());
  pending.Length += static_cast<int>(bytes.size());
  return true;
}

// In the whole-screen window the cursor never moves up, every LF on the last row scrolls, and
// CR puts the cursor on column 1. So after 24 LFs the cursor is on the last row whatever came
// before, and from a CR that 25 more LFs follow, nothing written earlier stays in sight.
int SkippablePrefix(std::string_view bytes) {
  int seen = 0;
  int position = static_cast<int>(bytes.size());
  while (position > 0 && seen < ScreenRows) {
    if (bytes[static_cast<size_t>(--position)] == LineFeed) ++seen;
  }
  if (seen < ScreenRows) return 0;
  while (position > 0 && bytes[static_cast<size_t>(position)] != CarriageReturn) --position;
  if (bytes[static_cast<size_t>(position)] != CarriageReturn) return 0;
  if (!HasLineFeeds(bytes.data(), position, ScreenRows - 1)) return 0;
  return position;
}

void PendingApply(PendingText& pending, ScreenModel& model) {
  if (pending.Length == 0) return;
  int from = 0;
  if (IsWholeScreen(model.Window)) {
    from = SkippablePrefix(std::string_view(pending.Bytes, static_cast<size_t>(pending.Length)));
    if (from > 0) model.CursorRow = ScreenRows - 1;
  }
  for (int i = 0; i < pending.SegmentCount; ++i) {
    int start = pending.Segments[i].Start;
    int end = i + 1 < pending.SegmentCount ? pending.Segments[i + 1].Start : pending.Length;
    if (start < from) start = from;
    if (start >= end) continue;
    ModelWrite(model, Device::TextConsole,
               std::string_view(pending.Bytes + start, static_cast<size_t>(end - start)),
               pending.Segments[i].Attr);
  }
  pending.Length = 0;
  pending.SegmentCount = 0;
}
