/*
 * Judges whether descriptor 2 leads somewhere of its own, from live descriptor checks and a flag
 * that files noted beforehand may set.
 */
#include "platform/std_error.h"

#include <fcntl.h>

#include "platform/files.h"
#include "platform/write_all.h"

namespace {
struct TStandardError {
  bool IsAFileWritten = false;  // the same file as one that the run writes
};
TStandardError StandardError;

bool StandardErrorOpen() {
  return fcntl(2, F_GETFD) != -1;
}
}  // namespace

bool StandardErrorApart() {
  return StandardErrorOpen() && !StandardError.IsAFileWritten && !OpenFilesSameOrOneDevice(1, 2);
}

// The flag is never cleared here, so noting a different file later keeps the earlier match.
void NoteFileWritten(int fd) {
  if (StandardErrorOpen() && OpenFilesSame(2, fd)) StandardError.IsAFileWritten = true;
}

void WriteStandardErrorNow(std::string_view bytes) {
  WriteWithoutWaiting(2, bytes);
}
