// The floor for the generator's speed: a writer that only puts out bytes, the same file and
// screen bytes as the generator, through a 128 KiB buffer each, formatting nothing. The bytes
// come from a file and a screen the generator made once, mapped, read in and cut into lines
// before the clock starts. "lines" puts them out a line at a time, the file's two lines and the
// screen's row of each student in turn, as any buffered writer of those texts would; "bulk"
// copies whole buffers, the least that putting out those bytes can cost. Prints the nanoseconds
// of putting them out (copies, writes, the close) on the standard error.
// Usage: floor_writer lines|bulk FILE SCREEN OUT_FILE (the screen is the standard output).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/write_all_plainly.h"

namespace {
constexpr size_t BufferSize = 128 * 1024;

long long MonotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Source {
  const char* Bytes = nullptr;
  size_t Size = 0;
  std::vector<uint32_t> LineEnds;  // the offset after each line's LF
};

// The whole file in memory, every page touched, so that the timed part reads no disk.
bool Map(const char* path, Source& source) {
  int fd = open(path, O_RDONLY);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) return false;
  source.Size = static_cast<size_t>(status.st_size);
  if (source.Size == 0) return close(fd) == 0;
  void* mapped = mmap(nullptr, source.Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return false;
  source.Bytes = static_cast<const char*>(mapped);
  for (size_t i = 0; i < source.Size; ++i) {
    if (source.Bytes[i] == '\n') source.LineEnds.push_back(static_cast<uint32_t>(i + 1));
  }
  if (source.LineEnds.empty() || source.LineEnds.back() != source.Size)
    source.LineEnds.push_back(static_cast<uint32_t>(source.Size));
  return true;
}

struct Sink {
  int Fd;
  char* Buffer;
  size_t Used = 0;
  bool Ok = true;
};

void Flush(Sink& sink) {
  sink.Ok = WriteAllPlainly(sink.Fd, sink.Buffer, sink.Used) && sink.Ok;
  sink.Used = 0;
}

// A plain buffered writer's put; bytes that do not fit go through in buffer-sized pieces.
void Put(Sink& sink, const char* bytes, size_t size) {
  while (size > BufferSize - sink.Used) {
    size_t part = BufferSize - sink.Used;
    std::memcpy(sink.Buffer + sink.Used, bytes, part);
    sink.Used = BufferSize;
    Flush(sink);
    bytes += part;
    size -= part;
  }
  std::memcpy(sink.Buffer + sink.Used, bytes, size);
  sink.Used += size;
}

// Line by line, the screen's lines kept level with the file's, as the generator puts them out.
void PutLines(const Source& file, const Source& screen, Sink& fileSink, Sink& screenSink) {
  size_t fileLines = file.LineEnds.size(), screenLines = screen.LineEnds.size();
  size_t fileAt = 0, screenAt = 0, fileStart = 0, screenStart = 0;
  while (fileAt < fileLines || screenAt < screenLines) {
    if (screenAt == screenLines ||
        (fileAt < fileLines && fileAt * screenLines <= screenAt * fileLines)) {
      Put(fileSink, file.Bytes + fileStart, file.LineEnds[fileAt] - fileStart);
      fileStart = file.LineEnds[fileAt++];
    } else {
      Put(screenSink, screen.Bytes + screenStart, screen.LineEnds[screenAt] - screenStart);
      screenStart = screen.LineEnds[screenAt++];
    }
  }
}

// Whole buffers, in turns of equal shares of each source.
void PutBulk(const Source& file, const Source& screen, Sink& fileSink, Sink& screenSink) {
  size_t fileTaken = 0, screenTaken = 0;
  while (fileTaken < file.Size || screenTaken < screen.Size) {
    size_t fileChunk = file.Size - fileTaken < BufferSize ? file.Size - fileTaken : BufferSize;
    Put(fileSink, file.Bytes + fileTaken, fileChunk);
    fileTaken += fileChunk;
    size_t screenChunk = file.Size == 0 ? screen.Size : screen.Size * fileTaken / file.Size;
    Put(screenSink, screen.Bytes + screenTaken, screenChunk - screenTaken);
    screenTaken = screenChunk;
  }
}

char FileBuffer[BufferSize];
char ScreenBuffer[BufferSize];
}  // namespace

int main(int argc, char** argv) {
  bool lines = argc == 5 && std::strcmp(argv[1], "lines") == 0;
  if (argc != 5 || (!lines && std::strcmp(argv[1], "bulk") != 0)) {
    std::fprintf(stderr, "usage: floor_writer lines|bulk FILE SCREEN OUT_FILE\n");
    return 2;
  }
  Source file, screen;
  if (!Map(argv[2], file) || !Map(argv[3], screen)) {
    std::perror("floor_writer");
    return 1;
  }
  long long start = MonotonicNs();
  int out = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  Sink fileSink{out, FileBuffer};
  Sink screenSink{1, ScreenBuffer};
  (lines ? PutLines : PutBulk)(file, screen, fileSink, screenSink);
  Flush(fileSink);
  Flush(screenSink);
  bool ok = close(out) == 0 && fileSink.Ok && screenSink.Ok;
  long long elapsed = MonotonicNs() - start;
  if (!ok) return 1;
  std::fprintf(stderr, "%lld\n", elapsed);
  return 0;
}
