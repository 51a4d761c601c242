// The generator's database file is handed to the system in blocks; the last one goes at the
// close. A refusal there is as much a lost file as any other: error 101, at the close's place.
#include <gtest/gtest.h>

#include <cstdio>

#include "faults/fault_support.h"
#include "runtime/text_channel.h"

namespace {
const std::string Generator = SCHOOLGEN_PATH;
constexpr long ChannelBlock = ChannelBufferSize;
// Some 27 bytes a student: three whole blocks and part of a fourth, whatever the block's size.
const std::string Typed = "adat\n" + std::to_string(ChannelBlock / 8) + "\n";

ProgramRun Generate(const TempDir& dir, const FaultLimits& limits = {}) {
  return RunProgram(Generator, {}, Typed, FaultOptions(dir, limits));
}
}  // namespace

TEST(DatabaseCloseRefused, RefusalOfTheLastBlockIsError101) {
  TempDir wholeDir;
  ASSERT_EQ(Generate(wholeDir).ExitCode, 0);
  const std::string whole = ReadFileBytes(wholeDir.File("adat.dat"));
  // Every block before the close fits; nothing of the last one does.
  const long beforeClose = (static_cast<long>(whole.size()) - 1) / ChannelBlock * ChannelBlock;
  ASSERT_GT(beforeClose, 0);

  // Where a refused write during the generation stops, for comparison.
  TempDir earlyDir;
  FaultLimits early;
  early.FileSizeBytes = 1000;
  const std::string duringGeneration = ClosingErrorLine(Generate(earlyDir, early).Stdout).Location;

  struct Case {
    const char* Name;
    bool FullFileSystem;  // else a file-size limit
  } cases[] = {{"a file-size limit at the end of the last whole block", false},
               {"a file system full at the end of the last whole block", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    ProgramRun run;
    std::string file;
    if (c.FullFileSystem) {
      SmallFileSystem small(dir.File("small"), beforeClose);
      if (!small.Mounted()) {
        std::printf("skipped: mounting a tmpfs is not allowed here\n");
        continue;
      }
      RunOptions options = FaultOptions(dir);
      options.WorkDir = dir.File("small");
      run = RunProgram(Generator, {}, Typed, options);
      file = ReadFileBytes(dir.File("small/adat.dat"));
    } else {
      FaultLimits limits;
      limits.FileSizeBytes = beforeClose;
      run = Generate(dir, limits);
      file = ReadFileBytes(dir.File("adat.dat"));
    }
    ASSERT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ExitCode, 101);
    ErrorLine line = ClosingErrorLine(run.Stdout);
    EXPECT_TRUE(line.Present);
    EXPECT_EQ(line.Code, 101);
    EXPECT_NE(line.Location, duringGeneration) << "not the close's own place";
    EXPECT_EQ(file.size(), static_cast<size_t>(beforeClose));
    EXPECT_TRUE(file == whole.substr(0, file.size()));
  }
}
