// The report named as the regular file that the standard output writes: the screen's bytes go
// there at the standard output's own offset and would overwrite the report, so the report is
// refused with 5 and nothing of it is written, the file not cut. A pipe shared by the two takes
// both in the order written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "faults/fault_support.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string School = DatabaseOf(3);
const std::string Title = "Iskolai adatb\xA0zis";
const std::string KeyPrompt = "\x9Ass\x94n le egy billenty\xFBt!";
// What the file held before the run: longer than all the screen writes into it.
const std::string Before(20000, 'k');

enum class Where { Alone, OverTheStart, AfterTheEnd };

struct SharedCase {
  const char* Name;
  const char* Report;      // the second parameter
  const char* Redirected;  // the shell's redirection of the standard output
  Where Screen;            // where the screen's bytes land in the file that held Before
};

void PrintTo(const SharedCase& c, std::ostream* out) {
  *out << "report " << c.Report << " with " << c.Redirected;
}

const SharedCase SharedCases[] = {
    {"TheSameNameEmptiedByTheShell", "rep.txt", ">rep.txt", Where::Alone},
    {"TheSameNameOpenedForReadingAndWriting", "rep.txt", "1<>rep.txt", Where::OverTheStart},
    {"TheStandardOutputsOwnName", "/dev/stdout", ">rep.txt", Where::Alone},
    {"AHardLink", "hard.txt", ">rep.txt", Where::Alone},
    {"ASymbolicLinkAppendedTo", "link.txt", ">>rep.txt", Where::AfterTheEnd},
};

ProgramRun RunRedirected(const TempDir& dir, const std::string& report,
                         const std::string& redirected) {
  RunOptions options = FaultOptions(dir);
  options.Prefix = {"sh", "-c", "exec \"$0\" \"$@\" " + redirected};
  return RunProgram(Analyser, {"in.dat", report}, "", options);
}

class ReportIsStandardOutput : public testing::TestWithParam<SharedCase> {};

TEST_P(ReportIsStandardOutput, IsRefusedWith5AndNothingOfTheReportIsWritten) {
  const SharedCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School);
  WriteFileBytes(dir.File("rep.txt"), Before);
  ASSERT_EQ(link(dir.File("rep.txt").c_str(), dir.File("hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("rep.txt", dir.File("link.txt").c_str()), 0);
  ProgramRun run = RunRedirected(dir, c.Report, c.Redirected);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 5);
  const std::string file = ReadFileBytes(dir.File("rep.txt"));
  // The screen alone: the boxes, the notice and the error line, no title of the report.
  EXPECT_EQ(file.find(Title), std::string::npos);
  EXPECT_NE(file.find(Report::Notice), std::string::npos);
  size_t line = file.find("Runtime error 005 at ");
  ASSERT_NE(line, std::string::npos);
  size_t screenEnd = line + std::string("Runtime error 005 at SSSS:OOOO.\r\n").size();
  // Not cut: what the screen did not write over is as it was.
  switch (c.Screen) {
    case Where::Alone:
      EXPECT_EQ(file.size(), screenEnd);
      break;
    case Where::OverTheStart:
      ASSERT_EQ(file.size(), Before.size());
      EXPECT_TRUE(file.substr(screenEnd) == Before.substr(screenEnd));
      break;
    case Where::AfterTheEnd:
      EXPECT_EQ(file.size(), screenEnd);
      EXPECT_TRUE(file.substr(0, Before.size()) == Before);
      break;
  }
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School);
}

INSTANTIATE_TEST_SUITE_P(Analyser, ReportIsStandardOutput, testing::ValuesIn(SharedCases),
                         [](const testing::TestParamInfo<SharedCase>& param) {
                           return std::string(param.param.Name);
                         });

// Another file than the standard output's is written as ever.
TEST(ReportBesideStandardOutput, AnotherRegularFileGetsTheWholeReport) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School);
  ProgramRun alone = RunProgram(Analyser, {"in.dat", "rep.txt"}, "", FaultOptions(dir));
  ASSERT_EQ(alone.ExitCode, 0);
  const std::string report = ReadFileBytes(dir.File("rep.txt"));
  ProgramRun run = RunRedirected(dir, "rep.txt", ">screen.txt");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("rep.txt")), report);
  EXPECT_EQ(ReadFileBytes(dir.File("screen.txt")), alone.Stdout);
}

// A pipe shared by the report and the standard output: both arrive, in the order written. The
// report is named by one link in both runs, so that its box shows the same name: a file of its
// own in the first, the standard output in the second.
TEST(ReportBesideStandardOutput, ASharedPipeTakesBothInTheOrderWritten) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School);
  ProgramRun alone = RunProgram(Analyser, {"in.dat", "out"}, "", FaultOptions(dir));
  ASSERT_EQ(alone.ExitCode, 0);
  const std::string screen = alone.Stdout;
  const std::string report = ReadFileBytes(dir.File("out"));
  ASSERT_EQ(unlink(dir.File("out").c_str()), 0);
  ASSERT_EQ(symlink("/dev/stdout", dir.File("out").c_str()), 0);
  ProgramRun shared = RunProgram(Analyser, {"in.dat", "out"}, "", FaultOptions(dir));
  EXPECT_EQ(shared.ExitCode, 0);
  // The boxes, the report's title and entry, the whole school, the report's results.
  size_t boxes = screen.rfind(KeyPrompt);
  ASSERT_NE(boxes, std::string::npos);
  boxes += KeyPrompt.size();
  size_t entry = report.find("Eredm\x82ny");
  ASSERT_NE(entry, std::string::npos);
  entry = report.rfind(':', entry) + 1;
  EXPECT_EQ(shared.Stdout, screen.substr(0, boxes) + report.substr(0, entry) +
                               screen.substr(boxes) + report.substr(entry));
}
// The report named as the regular file that the standard input reads is refused as well, though a
// database file is named and the standard input is never read: the file is left as it was.
TEST(ReportIsStandardInput, IsRefusedWith5AndTheFileIsLeftAsItWas) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School);
  WriteFileBytes(dir.File("rep.txt"), Before);
  ProgramRun run = RunRedirected(dir, "rep.txt", "<rep.txt");
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 5);
  EXPECT_TRUE(ReadFileBytes(dir.File("rep.txt")) == Before);
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School);
}
}  // namespace
