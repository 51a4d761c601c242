// Raw writing: every byte across partial writes, a descriptor that asks to wait waited for, and
// no progress taken as a refusal. The platform's write(2) is wrapped at link time, so that a test
// can script what each call does.
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "platform/io_codes.h"
#include "platform/signals.h"

namespace {
// What a pipe's reading end still gives until its end, which is closed then.
size_t BytesLeftIn(int readEnd) {
  size_t arrived = 0;
  char buffer[4096];
  for (ssize_t got; (got = read(readEnd, buffer, sizeof buffer)) > 0;)
    arrived += static_cast<size_t>(got);
  close(readEnd);
  return arrived;
}

// What one write(2) does: takes at most `Take` bytes, or fails with `Error`, or takes nothing.
struct Step {
  int Take = 0;
  int Error = 0;
};
constexpr int TakeAll = 1 << 30;

std::vector<Step> Script;
size_t Called = 0;
size_t LargestAsked = 0;  // the most bytes one call asked to write
int ScriptedFd = -1;
}  // namespace

extern "C" ssize_t __real_write(int fd, const void* bytes, size_t count);
extern "C" ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
  if (fd != ScriptedFd) return __real_write(fd, bytes, count);
  // Past the script every write is refused, so that a writer that retries cannot hang the test.
  Step step = Called < Script.size() ? Script[Called] : Step{0, EIO};
  ++Called;
  if (count > LargestAsked) LargestAsked = count;
  if (step.Error != 0) {
    errno = step.Error;
    return -1;
  }
  size_t taken = count < static_cast<size_t>(step.Take) ? count : static_cast<size_t>(step.Take);
  return taken == 0 ? 0 : __real_write(fd, bytes, taken);
}

namespace {
struct WriteCase {
  const char* Name;
  std::vector<Step> Steps;
  int Result;
  size_t Calls;    // how many write(2) calls the writer makes
  size_t Arrived;  // how many bytes reach the reader
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.Name << ": " << c.Steps.size() << " scripted writes";
}

class RawWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(RawWrite, EveryByteOrARefusal) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Script = GetParam().Steps;
  Called = 0;
  ScriptedFd = ends[1];
  const std::string text(1000, 'x');
  int result = WriteAll(ends[1], text);
  ScriptedFd = -1;
  close(ends[1]);
  std::string arrived;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
    arrived.append(buffer, static_cast<size_t>(got));
  close(ends[0]);
  EXPECT_EQ(result, GetParam().Result);
  EXPECT_EQ(Called, GetParam().Calls);
  EXPECT_EQ(arrived.size(), GetParam().Arrived);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RawWrite,
    testing::Values(WriteCase{"AllAtOnce", {{TakeAll}}, 0, 1, 1000},
                    WriteCase{"PartialWrites", {{300}, {300}, {TakeAll}}, 0, 3, 1000},
                    WriteCase{"InterruptedThenAll", {{0, EINTR}, {TakeAll}}, 0, 2, 1000},
                    // A full descriptor is waited for, then written.
                    WriteCase{"AskedToWait", {{0, EAGAIN}, {TakeAll}}, 0, 2, 1000},
                    WriteCase{"Refused", {{200}, {0, ENOSPC}}, IoCode::DiskWrite, 2, 200},
                    // A write that takes nothing makes no progress: refused, not tried again.
                    WriteCase{"NothingTaken", {{200}, {0}}, IoCode::DiskWrite, 2, 200}),
    [](const testing::TestParamInfo<WriteCase>& param) { return param.param.Name; });

// While the run ends on a signal, no write asks for more than a pipe or terminal takes at once
// (PIPE_BUF), so that a blocking one found ready never holds the end of the run; otherwise a write
// asks for every byte.
TEST(RawWriteWhileTheRunEnds, NoWriteAsksForMoreThanAPipeTakesAtOnce) {
  struct Case {
    const char* Name;
    int Pending;  // the termination pending, 0: none
    size_t Largest;
    size_t Calls;
  };
  const size_t size = 3 * PIPE_BUF + 100;
  const Case cases[] = {
      {"no signal", 0, size, 1},
      {"a termination pending", SIGTERM, PIPE_BUF, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Script = {{TakeAll}, {TakeAll}, {TakeAll}, {TakeAll}};
    Called = 0;
    LargestAsked = 0;
    ScriptedFd = ends[1];
    TerminatePending = c.Pending;
    int result = WriteAll(ends[1], std::string(size, 'x'));
    TerminatePending = 0;
    ScriptedFd = -1;
    close(ends[1]);
    size_t arrived = BytesLeftIn(ends[0]);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(arrived, size);
    EXPECT_EQ(LargestAsked, c.Largest);
    EXPECT_EQ(Called, c.Calls);
  }
}

// The end of the run writes to a reader that may have stopped: a blocking pipe that is full takes
// nothing and the writer goes on at once; one with room takes every byte. Run in a child that an
// alarm ends, so that a writer that waits fails the test instead of holding it.
TEST(WriteWithoutWaiting, FullBlockingPipeIsLeftAtOnce) {
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "with room");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    size_t before = 0;
    if (full) {
      int flags = fcntl(ends[1], F_GETFL);
      fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
      const std::string block(4096, 'f');
      for (ssize_t put; (put = write(ends[1], block.data(), block.size())) > 0;)
        before += static_cast<size_t>(put);
      fcntl(ends[1], F_SETFL, flags);  // blocking again, as the standard error usually is
    }
    const std::string line(100, 'x');
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(20);
      WriteWithoutWaiting(ends[1], line);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer waited";
    close(ends[1]);
    size_t arrived = BytesLeftIn(ends[0]);
    EXPECT_EQ(arrived, before + (full ? 0 : line.size()));
  }
}
}  // namespace
