// The generator's database file on a device that refuses a write, once or from then on, with an
// error or by taking nothing: the run ends with 101, and the file holds an exact prefix of what
// an unrefused run writes, never a later piece after a gap.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "faults/fault_support.h"

namespace {
const std::string Generator = SCHOOLGEN_PATH;
const std::string Typed = "st\n20000\n";

struct RefusalCase {
  const char* Name;
  const char* Calls;  // REFUSED_WRITE_CALLS
  const char* As;     // REFUSED_WRITE_AS
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.Name << " (calls " << c.Calls << " refused as " << c.As << ")";
}

class RefusedDatabaseWrite : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedDatabaseWrite, EndsWith101AndKeepsAnExactPrefix) {
  TempDir reference;
  ProgramRun normal = RunProgram(Generator, {}, Typed, FaultOptions(reference));
  ASSERT_EQ(normal.ExitCode, 0);
  const std::string full = ReadFileBytes(reference.File("st.dat"));

  TempDir dir;
  const std::string file = std::filesystem::canonical(dir.Path()).string() + "/st.dat";
  RunOptions options = FaultOptions(dir);
  options.Env.push_back(std::string("LD_PRELOAD=") + REFUSED_WRITES_PATH);
  options.Env.push_back("REFUSED_WRITE_PATH=" + file);
  options.Env.push_back(std::string("REFUSED_WRITE_CALLS=") + GetParam().Calls);
  options.Env.push_back(std::string("REFUSED_WRITE_AS=") + GetParam().As);
  options.TimeoutSeconds = 15;
  ProgramRun run = RunProgram(Generator, {}, Typed, options);
  ASSERT_FALSE(run.TimedOut) << "the refused write was tried again without end";
  EXPECT_EQ(run.ExitCode, 101);
  ErrorLine line = ClosingErrorLine(run.Stdout);
  EXPECT_TRUE(line.Present);
  EXPECT_EQ(line.Code, 101);
  std::string kept = ReadFileBytes(file);
  EXPECT_LT(kept.size(), full.size());
  EXPECT_TRUE(kept == full.substr(0, kept.size()))
      << "the file is not a prefix of the whole: " << kept.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Generator, RefusedDatabaseWrite,
                         testing::Values(RefusalCase{"FullOnce", "2", "enospc"},
                                         RefusalCase{"FullFromTheSecondWrite", "2-", "enospc"},
                                         RefusalCase{"NothingTakenOnce", "2", "nothing"},
                                         RefusalCase{"NothingEverTaken", "1-", "nothing"}),
                         [](const testing::TestParamInfo<RefusalCase>& param) {
                           return param.param.Name;
                         });
}  // namespace
