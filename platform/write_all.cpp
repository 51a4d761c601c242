#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/codepage.h"

int WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

int WriteShownBytes(int fd, std::string_view bytes, bool& afterCr) {
  char chunk[1024];
  size_t length = 0;
  for (char byte : bytes) {
    std::string_view shown = ShownOnTerminal(static_cast<uint8_t>(byte), afterCr);
    if (shown.empty()) continue;  // the LF of a CR LF
    if (length + shown.size() > sizeof chunk) {
      if (int error = WriteAllBytes(fd, std::string_view(chunk, length)); error != 0) return error;
      length = 0;
    }
    std::memcpy(chunk + length, shown.data(), shown.size());
    length += shown.size();
  }
  return WriteAllBytes(fd, std::string_view(chunk, length));
}
