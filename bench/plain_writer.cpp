// A yardstick for the generator's speed beside the floor (floor_writer.cpp): the same bytes, file
// and screen, made by the tests' one-call name and number (each choice made plainly, one draw at a
// time) and written through stdio buffers (fwrite, with the fields padded by hand), with no
// channels, no console and no checks.
// Usage: plain_writer COUNT FILE (the screen is the standard output).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/screen_preamble.h"
#include "schoolgen/generator_text.h"
#include "schoolgen/names.h"
#include "schoolgen/personal_id.h"
#include "schoolgen/random_routines.h"

namespace {
void Put(FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

// Right-aligned in `width` bytes, never cut.
void PutRight(FILE* stream, std::string_view bytes, size_t width) {
  static constexpr char Blanks[] = "                                        ";
  if (bytes.size() < width) Put(stream, {Blanks, width - bytes.size()});
  Put(stream, bytes);
}

void PutNumber(FILE* stream, long value, size_t width) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  PutRight(stream, {digits, static_cast<size_t>(end - digits)}, width);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plain_writer COUNT FILE\n");
    return 2;
  }
  long count = std::strtol(argv[1], nullptr, 10);
  FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr || count < 1) return 1;
  static char fileBuffer[16384];
  static char screenBuffer[16384];
  std::setvbuf(file, fileBuffer, _IOFBF, sizeof fileBuffer);
  std::setvbuf(stdout, screenBuffer, _IOFBF, sizeof screenBuffer);

  WritePreamble(stdout, argv[1]);
  PutNumber(file, count, 0);
  Put(file, "\r\n");
  Put(stdout, "\r\n");
  PutNumber(stdout, count, 5);
  Put(stdout, "\r\n");
  BoundedText<40> name;
  BoundedText<PersonalIdLength> id;
  for (long number = 1; number <= count; ++number) {
    PutNumber(stdout, number, 5);
    RandomName(name);
    Put(file, name.View());
    Put(file, "\r\n");
    PutRight(stdout, name.View(), 25);
    Put(stdout, "\xB1");
    RandomPersonalId(IsFemale ? '2' : '1', id);
    Put(file, id.View());
    Put(file, "\r\n");
    PutRight(stdout, id.View(), 11);
    Put(stdout, "\r\n");
  }
  return std::fclose(file) == 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
