#include "platform/std_error.h"

#include <fcntl.h>

#include "platform/files.h"
#include "platform/write_all.h"

bool StandardErrorApart() {
  return fcntl(2, F_GETFD) != -1 && !OpenFilesSameOrOneDevice(1, 2);
}

void WriteStandardErrorNow(std::string_view bytes) {
  WriteWithoutWaiting(2, bytes);
}
