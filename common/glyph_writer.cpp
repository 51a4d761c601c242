/*
 * Turns each byte into the text ShownOnTerminal gives for it and sends it on in chunks of up to
 * 1024 bytes, stopping at the first failed write.
 */
#include "common/glyph_writer.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/write_all.h"

int WriteShownOnTerminal(Destination& to, std::string_view bytes) {
  char chunk[1024];
  size_t length = 0;
  for (char byte : bytes) {
    std::string_view shown = ShownOnTerminal(static_cast<uint8_t>(byte), to.LineEnd);
    if (shown.empty()) continue;  // the LF of a CR LF
    // A glyph that does not fit starts the next chunk, so none is split between two.
    if (length + shown.size() > sizeof chunk) {
      if (int error = WriteAll(to.Fd, std::string_view(chunk, length)); error != 0) return error;
      length = 0;
    }
    std::memcpy(chunk + length, shown.data(), shown.size());
    length += shown.size();
  }
  return WriteAll(to.Fd, std::string_view(chunk, length));
}
