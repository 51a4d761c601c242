// The lean yardstick for the generator's speed: a stand-alone writer of the generator's own file
// and screen bytes for the answers "adat" and COUNT, with the generator's draws and its table of
// whole names built once at start, but no channels, no console and no checks but one buffer test
// a student: one straight loop that holds its buffers' ends, the random state and the row's
// number in registers, copies one block of the name's field a line, stores the personal number
// as two words, and writes each buffer out when it is full. Its buffers are the generator's
// sizes, and the file's starts with the count's line, so that its writes fall at the same
// places of the file as the generator's.
// Usage: lean_writer COUNT FILE (the screen is the standard output; COUNT below 10^8).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/screen_preamble.h"
#include "bench/write_all_plainly.h"
#include "runtime/text_channel.h"
#include "schoolgen/personal_id.h"
#include "schoolgen/whole_names.h"

namespace {
// The generator's buffer sizes: a file channel's, and the standard output's.
constexpr size_t FileBufferSize = ChannelBufferSize;
constexpr size_t ScreenBufferSize = 65536;
constexpr size_t StudentMost = 128;  // more than a student's bytes in either buffer
alignas(64) char FileBuffer[FileBufferSize + StudentMost];
alignas(64) char ScreenBuffer[ScreenBufferSize + StudentMost];

// A full buffer out, and the bytes past its end moved to its start.
bool PutOutFull(int fd, char* buffer, size_t size, char*& end) {
  if (end < buffer + size) return true;
  bool ok = WriteAllPlainly(fd, buffer, size);
  size_t over = static_cast<size_t>(end - buffer) - size;
  std::memcpy(buffer, buffer + size, over);
  end = buffer + over;
  return ok;
}

// The number right-aligned in 5 blanks as a word, its bytes from the low byte, and its width.
uint64_t NumberWord(long number, int& width) {
  char digits[8];
  std::memset(digits, ' ', sizeof digits);
  char text[12];
  int length = std::snprintf(text, sizeof text, "%ld", number);
  width = length < 5 ? 5 : length;
  std::memcpy(digits + width - length, text, static_cast<size_t>(length));
  uint64_t word;
  std::memcpy(&word, digits, 8);
  return word;
}

void PutName(char* at, const char* from, size_t n) {
  if (n <= WholeNameBlock) [[likely]] {
    std::memcpy(at, from, WholeNameBlock);
  } else {
    std::memcpy(at, from, n);
  }
}

bool WriteStudents(long count, int fd) {
  // The count's line starts the file's buffer, as in the generator's: the buffers go out at the
  // same places of the file.
  char* file = FileBuffer + std::snprintf(FileBuffer, StudentMost, "%ld\r\n", count);
  char* screen = ScreenBuffer;
  bool ok = true;
  uint32_t state = RandomState;
  int width;
  uint64_t number = NumberWord(1, width);
  OwnNameRoom room;
  for (long at = 1;; ++at) {
    NameDraw draw = DrawName(state);
    uint32_t idState = StateAfterName(state, draw);
    state = StateAfter<PersonalIdDraws>(idState);
    PlacedName name = PlaceName(draw, room);
    PersonalIdWords id = DrawPersonalId(name.SexChar, idState);

    PutName(file, name.Field + name.Blanks, name.Length);
    file += name.Length;
    std::memcpy(file, "\r\n", 2);
    PutPersonalId(file + 2, id);
    std::memcpy(file + 13, "\r\n", 2);
    file += 15;

    std::memcpy(screen, &number, 8);
    screen += width;
    size_t field = name.Blanks + name.Length;
    PutName(screen, name.Field, field);
    screen += field;
    screen[0] = '\xB1';
    PutPersonalId(screen + 1, id);
    std::memcpy(screen + 12, "\r\n", 2);
    screen += 14;

    // A buffer goes out when it is full, in whole buffers as the generator's do; what a
    // student made past its end starts the next.
    if (file >= FileBuffer + FileBufferSize || screen >= ScreenBuffer + ScreenBufferSize)
        [[unlikely]] {
      ok = PutOutFull(fd, FileBuffer, FileBufferSize, file) && ok;
      ok = PutOutFull(1, ScreenBuffer, ScreenBufferSize, screen) && ok;
    }
    if (at == count) break;
    int shift = 8 * (width - 1);
    if ((number >> shift & 0xFF) != '9') [[likely]] {
      number += uint64_t{1} << shift;
    } else if ((number >> (shift - 8) & 0xFF) - '0' < 9u) {
      number = number - (uint64_t{9} << shift) + (uint64_t{1} << (shift - 8));
    } else {
      number = NumberWord(at + 1, width);
    }
  }
  ok = WriteAllPlainly(fd, FileBuffer, static_cast<size_t>(file - FileBuffer)) && ok;
  return WriteAllPlainly(1, ScreenBuffer, static_cast<size_t>(screen - ScreenBuffer)) && ok;
}
}  // namespace

int main(int argc, char** argv) {
  long count = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (count < 1 || count >= 100000000) {
    std::fprintf(stderr, "usage: lean_writer COUNT FILE (COUNT 1 to 99999999)\n");
    return 2;
  }
  BuildWholeNames();
  WritePreamble(stdout, argv[1]);
  std::printf("\r\n%5ld\r\n", count);
  if (std::fflush(stdout) != 0) return 1;
  int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 1;
  bool ok = WriteStudents(count, fd);
  return close(fd) == 0 && ok ? 0 : 1;
}
