// The report file under real faults: writes refused, creations refused, permissions, and a named
// pipe as the report; how the run ends and what every file holds after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "faults/analyser_runs.h"
#include "faults/fault_support.h"
#include "support/private_devices.h"

namespace {
// The whole-school screen reaches the console only once the entry has ended.
bool ShowedWholeSchool(const ProgramRun& run) {
  return run.Stdout.find(std::string(37, ' ') + "Iskola\r\n") != std::string::npos;
}
}  // namespace

// A report device that refuses every write: error 101 at the first write-out, which comes when
// the entry's prompts are closed to switch to the console. The device is a private one, which a
// regression cannot remove from the machine.
TEST(ReportWriteRefused, FullDeviceStopsBeforeTheWholeSchoolScreen) {
  if (!PrivateDevicesUsable()) GTEST_SKIP() << "no private /dev: mount namespaces not allowed";
  LimitedRun full = AnalyseWithReport(School5, "/dev/full", {}, PrivateDevicesPrefix());
  ExpectEnd(full.Run, 101, true, "/dev/full");
  EXPECT_FALSE(ShowedWholeSchool(full.Run));
}

// Under a file-size limit the report keeps every byte up to the limit, and the run ends with 101
// wherever the limit is met: in the entry, in the result screens, or at the last write-out.
TEST(ReportWriteRefused, FileSizeLimitKeepsEveryByteBeforeIt) {
  const std::string database = DatabaseOf(250);
  LimitedRun whole = AnalyseWithReport(database, "");
  ExpectEnd(whole.Run, 0, true, "no limit");
  const std::string& full = whole.Report;
  size_t results = full.find("Eredm\x82ny\r\n");
  ASSERT_NE(results, std::string::npos);
  ASSERT_GT(full.size(), results + 10000);

  struct Case {
    const char* name;
    long limit;
    int code;
    bool wholeSchoolShown;
  } cases[] = {{"in the first buffer of the entry", 1000, 101, false},
               {"at the second buffer of the entry", 16384 + 10, 101, false},
               {"in the result screens", static_cast<long>(results) + 100, 101, true},
               {"one byte short of the report", static_cast<long>(full.size()) - 1, 101, true},
               {"the report's exact size", static_cast<long>(full.size()), 0, true}};
  std::string firstLocation;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultLimits limits;
    limits.FileSizeBytes = c.limit;
    LimitedRun run = AnalyseWithReport(database, "", limits);
    ExpectEnd(run.Run, c.code, true, c.name);
    size_t kept = std::min(static_cast<size_t>(c.limit), full.size());
    EXPECT_EQ(run.Report.size(), kept);
    EXPECT_TRUE(run.Report == full.substr(0, kept)) << "the report is not the first bytes";
    EXPECT_EQ(ShowedWholeSchool(run.Run), c.wholeSchoolShown);
    if (c.limit == 1000) firstLocation = ClosingErrorLine(run.Run.Stdout).Location;
  }
  // The location names the failing step: the same step gives the same place, another another.
  FaultLimits again, later;
  again.FileSizeBytes = 2000;
  later.FileSizeBytes = static_cast<long>(results) + 100;
  EXPECT_EQ(ClosingErrorLine(AnalyseWithReport(database, "", again).Run.Stdout).Location,
            firstLocation);
  EXPECT_NE(ClosingErrorLine(AnalyseWithReport(database, "", later).Run.Stdout).Location,
            firstLocation);
}

// A file system that runs out of room: 101, and the report holds the first bytes that fit.
TEST(ReportWriteRefused, FullFileSystemKeepsWhatFitted) {
  TempDir dir;
  SmallFileSystem small(dir.File("small"), 16384);
  if (!small.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  const std::string database = DatabaseOf(250);
  LimitedRun whole = AnalyseWithReport(database, "");
  LimitedRun run = AnalyseWithReport(database, dir.File("small/report.txt"));
  ExpectEnd(run.Run, 101, true, "full tmpfs");
  EXPECT_GT(run.Report.size(), 0u);
  EXPECT_LT(run.Report.size(), whole.Report.size());
  EXPECT_TRUE(run.Report == whole.Report.substr(0, run.Report.size()));
}

TEST(ReportWriteRefused, ReadOnlyFileSystemRefusesTheCreation) {
  TempDir dir;
  SmallFileSystem readOnly(dir.File("ro"), 16384, true);
  if (!readOnly.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  LimitedRun run = AnalyseWithReport(School5, dir.File("ro/report.txt"));
  ExpectEnd(run.Run, 5, true, "read-only file system");
  EXPECT_FALSE(Exists(dir.File("ro/report.txt")));
}

TEST(OpenFailures, ReportThatCannotBeCreatedStopsWithItsCode) {
  struct Case {
    const char* name;
    std::string report;
    int code;
  } cases[] = {{"missing directories", "a/b/c/report.txt", 3},
               {"a file on the way", "in.dat/report.txt", 3},
               {"a directory", "sub", 5},
               {"a name too long for the system", std::string(300, 'n') + "/r.txt", 3}};
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.File("in.dat"), School5);
    std::filesystem::create_directory(dir.File("sub"));
    ProgramRun run = RunProgram(Analyser, {"in.dat", c.report}, "", FaultOptions(dir));
    ExpectEnd(run, c.code, true, c.name);
    EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School5) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("sub"))) << c.name;
    EXPECT_FALSE(ShowedWholeSchool(run)) << c.name;
  }
}

// With room for the input file but not the report, the creation fails with 4 and nothing is
// made.
TEST(OpenFailures, TooManyOpenFilesForTheReport) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School5);
  FaultLimits limits;
  limits.OpenFiles = 4;  // the standard streams and the input file
  ProgramRun run = RunProgram(Analyser, {"in.dat", "report.txt"}, "", FaultOptions(dir, limits));
  ExpectEnd(run, 4, true, "open-file limit");
  EXPECT_FALSE(Exists(dir.File("report.txt")));
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School5);
}

// As an unprivileged user: files that may not be written or read.
class ReportAsAnotherUser : public AnalyserAsNobody {};

TEST_F(ReportAsAnotherUser, ReadOnlyReportIsRefusedAndKept) {
  const std::string earlier = "an earlier report\r\n";
  WriteFileBytes(dir_.File("report.txt"), earlier);
  chmod(dir_.File("report.txt").c_str(), 0444);
  ProgramRun run = Run({"in.dat", "report.txt"});
  ExpectEnd(run, 5, true, "read-only report");
  EXPECT_EQ(ReadFileBytes(dir_.File("report.txt")), earlier);
  EXPECT_EQ(ReadFileBytes(dir_.File("in.dat")), School5);
}

TEST_F(ReportAsAnotherUser, ReportInAClosedDirectoryIsRefused) {
  std::filesystem::create_directory(dir_.File("closed"));
  chmod(dir_.File("closed").c_str(), 0755);
  ProgramRun run = Run({"in.dat", "closed/report.txt"});
  ExpectEnd(run, 5, true, "closed directory");
  EXPECT_FALSE(Exists(dir_.File("closed/report.txt")));
}

// A report file that may be written but not read still exists: the result screens are appended
// to the entry's part, as in any other report.
TEST_F(ReportAsAnotherUser, WriteOnlyReportKeepsTheEntry) {
  ProgramRun readable = Run({"in.dat", "readable.txt"});
  ExpectEnd(readable, 0, true, "readable report");
  WriteFileBytes(dir_.File("report.txt"), "an earlier report\r\n");
  ASSERT_EQ(chown(dir_.File("report.txt").c_str(), 65534, 65534), 0);
  chmod(dir_.File("report.txt").c_str(), 0200);
  ProgramRun run = Run({"in.dat", "report.txt"});
  ExpectEnd(run, 0, true, "write-only report");
  EXPECT_EQ(ReadFileBytes(dir_.File("report.txt")), ReadFileBytes(dir_.File("readable.txt")));
}

// A report that is a named pipe with no reader keeps the open waiting; a termination request or
// the break key still ends the run through the end sequence, which writes out the boxes shown.
TEST(StopWhileOpening, ReportPipeWithNoReaderEndsOnASignal) {
  for (const auto& c : StopSignals) {
    TempDir dir;
    WriteFileBytes(dir.File("in.dat"), DatabaseOf(2));
    WriteFileBytes(dir.File("typed.txt"), "");
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    LaunchedProgram program(
        Analyser, {"in.dat", "pipe"},
        ThroughFiles(dir.File("typed.txt"), dir.File("screen.txt"), dir.Path()));
    // The open of the pipe is what the signal meets.
    ASSERT_TRUE(WaitForPipeOpen(program.Pid(), 30)) << c.Name;
    program.Signal(c.Signal);
    EXPECT_EQ(program.Wait(10), c.Code) << c.Name;
    std::string screen = ReadFileBytes(dir.File("screen.txt"));
    EXPECT_NE(screen.find("File-Output: \"pipe\"!!!"), std::string::npos) << c.Name;
    EXPECT_FALSE(ClosingErrorLine(screen).Present) << c.Name;
  }
}

// A report that is a named pipe with a reader: the probes wait for nothing, and the reader gets
// every byte of the report, as a file would hold it.
TEST(NamedPipeReport, ReaderGetsTheWholeReport) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School5);
  WriteFileBytes(dir.File("typed.txt"), "");
  ProgramRun normal = RunProgram(Analyser, {"in.dat", "report.txt"}, "", FaultOptions(dir));
  ExpectEnd(normal, 0, true, "a file");
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  int reader = open(dir.File("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  LaunchedProgram program(Analyser, {"in.dat", "pipe"},
                          ThroughFiles(dir.File("typed.txt"), dir.File("screen.txt"), dir.Path()));
  std::string received;
  int code = -1;
  for (int tries = 0; tries < 400 && code < 0; ++tries) {
    char bytes[4096];
    ssize_t got;
    while ((got = read(reader, bytes, sizeof bytes)) > 0) received.append(bytes, got);
    code = program.Wait(0.05);
  }
  char bytes[4096];
  ssize_t got;
  while ((got = read(reader, bytes, sizeof bytes)) > 0) received.append(bytes, got);
  close(reader);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(received == ReadFileBytes(dir.File("report.txt")))
      << received.size() << " bytes received";
}
