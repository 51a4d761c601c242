// The floor for the generator's speed: a writer that only puts out bytes, the same file and
// screen bytes as the generator, through a 128 KiB buffer each, formatting nothing. The bytes
// come from a file and a screen the generator made once, mapped and read in before the clock
// starts; it prints the nanoseconds of putting them out (buffers, writes, the close) on the
// standard error. Usage: floor_writer FILE SCREEN OUT_FILE (the screen is the standard output).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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
  size_t Taken = 0;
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
  volatile char sum = 0;
  for (size_t i = 0; i < source.Size; i += 4096) sum = static_cast<char>(sum + source.Bytes[i]);
  return true;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

struct Sink {
  int Fd;
  char* Buffer;
  size_t Used = 0;
};

// One buffer's worth of the source copied in, and the buffer written out when full.
bool PutChunk(Source& source, Sink& sink) {
  size_t chunk = source.Size - source.Taken;
  if (chunk > BufferSize - sink.Used) chunk = BufferSize - sink.Used;
  std::memcpy(sink.Buffer + sink.Used, source.Bytes + source.Taken, chunk);
  source.Taken += chunk;
  sink.Used += chunk;
  if (sink.Used < BufferSize) return true;
  sink.Used = 0;
  return WriteAll(sink.Fd, sink.Buffer, BufferSize);
}

// Whether the file is behind the screen, each counted as a share of its own size, so that the
// two go out interleaved as the generator puts them out.
bool FileBehind(const Source& file, const Source& screen) {
  if (screen.Taken == screen.Size) return true;
  if (file.Taken == file.Size) return false;
  return static_cast<double>(file.Taken) / static_cast<double>(file.Size) <=
         static_cast<double>(screen.Taken) / static_cast<double>(screen.Size);
}

char FileBuffer[BufferSize];
char ScreenBuffer[BufferSize];
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor_writer FILE SCREEN OUT_FILE\n");
    return 2;
  }
  Source file, screen;
  if (!Map(argv[1], file) || !Map(argv[2], screen)) {
    std::perror("floor_writer");
    return 1;
  }
  long long start = MonotonicNs();
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  Sink fileSink{out, FileBuffer};
  Sink screenSink{1, ScreenBuffer};
  bool ok = true;
  while (ok && (file.Taken < file.Size || screen.Taken < screen.Size)) {
    ok = FileBehind(file, screen) ? PutChunk(file, fileSink) : PutChunk(screen, screenSink);
  }
  ok = ok && WriteAll(out, FileBuffer, fileSink.Used) && WriteAll(1, ScreenBuffer, screenSink.Used);
  ok = close(out) == 0 && ok;
  long long elapsed = MonotonicNs() - start;
  if (!ok) return 1;
  std::fprintf(stderr, "%lld\n", elapsed);
  return 0;
}
