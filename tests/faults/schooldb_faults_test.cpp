// The analyser under real faults: what it writes, how it ends and what every file holds after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "faults/fault_support.h"
#include "support/private_devices.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string School5 =
    "5\r\nNagy Anna\r\n28501011234\r\nKiss Bela\r\n17012319876\r\n"
    "Szabo Eva\r\n29905050001\r\nToth Adam\r\n10002020002\r\n"
    "Kovacs Ida\r\n26007070007\r\n";

// How a run must end: its exit code, the closing error line for a run-time error, and the
// notice before that line when the notice is installed (one or two parameters).
void ExpectEnd(const ProgramRun& run, int code, bool notice, const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, code);
  ErrorLine line = ClosingErrorLine(run.Stdout);
  if (code == 0) {
    EXPECT_FALSE(line.Present);
    EXPECT_EQ(run.Stdout.find(Report::Notice), std::string::npos);
    return;
  }
  EXPECT_TRUE(line.Present);
  EXPECT_EQ(line.Code, code);
  size_t shown = run.Stdout.rfind(Report::Notice);
  if (notice) {
    ASSERT_NE(shown, std::string::npos);
    EXPECT_LT(shown, run.Stdout.size() - 33);
  } else {
    EXPECT_EQ(shown, std::string::npos);
  }
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The whole-school screen reaches the console only once the entry has ended.
bool ShowedWholeSchool(const ProgramRun& run) {
  return run.Stdout.find(std::string(37, ' ') + "Iskola\r\n") != std::string::npos;
}

struct LimitedRun {
  ProgramRun Run;
  std::string Report;
};

// The analyser over `database` with its report written under `limits`, behind `prefix`.
LimitedRun AnalyseWithReport(const std::string& database, const std::string& report,
                             const FaultLimits& limits = {},
                             const std::vector<std::string>& prefix = {}) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), database);
  LimitedRun result;
  std::string reportPath = report.empty() ? "report.txt" : report;
  RunOptions options = FaultOptions(dir, limits);
  options.Prefix.insert(options.Prefix.begin(), prefix.begin(), prefix.end());
  result.Run = RunProgram(Analyser, {"in.dat", reportPath}, "", options);
  if (reportPath.rfind("/dev/", 0) != 0) {
    result.Report = ReadFileBytes(reportPath[0] == '/' ? reportPath : dir.File(reportPath));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), database);
  return result;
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

// The standard output refusing writes, with the result screens going there.
TEST(ReportWriteRefused, FullStandardOutputIsNotASuccess) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School5);
  RunOptions options = FaultOptions(dir);
  options.Prefix = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
  ProgramRun run = RunProgram(Analyser, {"in.dat"}, "", options);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 101);
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School5);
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

// An input file that cannot be opened is announced and the entry comes from the console, which
// with no terminal is the standard input.
TEST(OpenFailures, InputThatCannotBeOpenedFallsBackToTheConsole) {
  const std::string typed = "1\nSolo Anna\n28001010001\n";
  for (const char* input : {"nowhere/in.dat", "sub", "missing.dat"}) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    ProgramRun run = RunProgram(Analyser, {input}, typed, FaultOptions(dir));
    ExpectEnd(run, 0, true, input);
    EXPECT_NE(run.Stdout.find(Report::FallbackBox), std::string::npos) << input;
    EXPECT_NE(run.Stdout.find("Solo Anna (28001010001) "), std::string::npos) << input;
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
class Unprivileged : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RunningAsRoot()) GTEST_SKIP() << "switching to nobody needs root";
    program_ = ProgramCopyIn(dir_, Analyser);
    WriteFileBytes(dir_.File("in.dat"), School5);
    chmod(dir_.File("in.dat").c_str(), 0644);
  }
  ProgramRun Run(const std::vector<std::string>& args, std::string_view typed = "") {
    FaultLimits limits;
    limits.Unprivileged = true;
    return RunProgram(program_, args, typed, FaultOptions(dir_, limits));
  }
  TempDir dir_;
  std::string program_;
};

TEST_F(Unprivileged, ReadOnlyReportIsRefusedAndKept) {
  const std::string earlier = "an earlier report\r\n";
  WriteFileBytes(dir_.File("report.txt"), earlier);
  chmod(dir_.File("report.txt").c_str(), 0444);
  ProgramRun run = Run({"in.dat", "report.txt"});
  ExpectEnd(run, 5, true, "read-only report");
  EXPECT_EQ(ReadFileBytes(dir_.File("report.txt")), earlier);
  EXPECT_EQ(ReadFileBytes(dir_.File("in.dat")), School5);
}

TEST_F(Unprivileged, ReportInAClosedDirectoryIsRefused) {
  std::filesystem::create_directory(dir_.File("closed"));
  chmod(dir_.File("closed").c_str(), 0755);
  ProgramRun run = Run({"in.dat", "closed/report.txt"});
  ExpectEnd(run, 5, true, "closed directory");
  EXPECT_FALSE(Exists(dir_.File("closed/report.txt")));
}

TEST_F(Unprivileged, UnreadableInputFallsBackToTheConsole) {
  chmod(dir_.File("in.dat").c_str(), 0);
  ProgramRun run = Run({"in.dat"}, "1\nSolo Anna\n28001010001\n");
  ExpectEnd(run, 0, true, "unreadable input");
  EXPECT_NE(run.Stdout.find(Report::FallbackBox), std::string::npos);
  EXPECT_NE(run.Stdout.find("Solo Anna (28001010001) "), std::string::npos);
}

// A report file that may be written but not read still exists: the result screens are appended
// to the entry's part, as in any other report.
TEST_F(Unprivileged, WriteOnlyReportKeepsTheEntry) {
  ProgramRun readable = Run({"in.dat", "readable.txt"});
  ExpectEnd(readable, 0, true, "readable report");
  WriteFileBytes(dir_.File("report.txt"), "an earlier report\r\n");
  chown(dir_.File("report.txt").c_str(), 65534, 65534);
  chmod(dir_.File("report.txt").c_str(), 0200);
  ProgramRun run = Run({"in.dat", "report.txt"});
  ExpectEnd(run, 0, true, "write-only report");
  EXPECT_EQ(ReadFileBytes(dir_.File("report.txt")), ReadFileBytes(dir_.File("readable.txt")));
}

namespace {
// The title, the count prompt and the prompts of the first `answeredRows` students.
std::string Entry(int answeredRows) {
  std::string text = Report::TitleLine() + std::string(Report::CountPrompt);
  for (int row = 1; row <= answeredRows; ++row) {
    text +=
        Report::StudentLine(row) + std::string(Report::NamePrompt) + std::string(Report::IdPrompt);
  }
  return text;
}

std::string Repeat(std::string_view part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}
}  // namespace

// Database files that end early or are not what they claim: the entry asks for what is missing,
// and input that ends there stops with 100; the report holds exactly what was written.
TEST(MalformedDatabase, InputEndingEarlyStopsWith100AndKeepsTheEntry) {
  struct Case {
    const char* name;
    std::string file;
    std::string report;
  } cases[] = {
      {"an empty file", "", Entry(0)},
      {"blank lines only", Repeat("\r\n \t\r\n\n\r", 1000), Entry(0)},
      {"fewer students than the count", "3\r\nA\r\n28501011234\r\n",
       Entry(1) + Report::StudentLine(2) + std::string(Report::NamePrompt)},
      {"a name and no identifier", "1\r\nA\r\n",
       Entry(0) + Report::StudentLine(1) + std::string(Report::NamePrompt) +
           std::string(Report::IdPrompt)},
      {"0x1A between students",
       "2\r\nA\r\n28501011234\r\n\x1A"
       "B\r\n18501011234\r\n",
       Entry(1) + Report::StudentLine(2) + std::string(Report::NamePrompt)},
      {"0x1A inside a name",
       "1\r\nAB\x1A"
       "cd\r\n28501011234\r\n",
       Entry(0) + Report::StudentLine(1) + std::string(Report::NamePrompt) +
           std::string(Report::IdPrompt)},
      {"a count of 300", "300\r\nKiss Anna\r\n28501011234\r\n",
       Report::TitleLine() + Repeat(Report::CountPrompt, 4)},
      {"a count of letters", "abc\r\n", Report::TitleLine() + Repeat(Report::CountPrompt, 2)},
  };
  for (const auto& c : cases) {
    LimitedRun run = AnalyseWithReport(c.file, "");
    ExpectEnd(run.Run, 100, true, c.name);
    EXPECT_TRUE(run.Report == c.report) << c.name << ": " << run.Report.size() << " bytes";
  }
}

TEST(MalformedDatabase, OddBytesAreTakenAsTheyStand) {
  struct Case {
    const char* name;
    std::string file;
    std::string expected;  // a part of the report
  } cases[] = {
      {"NUL bytes in the name and the identifier", std::string("1\r\nA\0B\r\n2\0\0\r\n", 13),
       std::string(37, ' ') + std::string("A\0B (2\0\0) ", 10)},
      {"a 1 MiB name line", "1\r\n" + std::string(1 << 20, 'x') + "\r\n28501011234\r\n",
       std::string(40, 'x') + " (28501011234) "},
      {"a 1 MiB count line", std::string(1 << 20, '7') + "\r\n1\r\nA\r\n28501011234\r\n",
       Report::TitleLine() + Repeat(Report::CountPrompt, 2) + Report::StudentLine(1)},
      {"an identifier of letters", "1\r\nA\r\nabcdefghijk\r\n",
       "Legid\x8Bsb l\xA0ny: nincs\r\n\r\nLegid\x8Bsb fi\xA3: nincs\r\n"},
      {"escape sequences in a name", "1\r\n\x1B[2J\x1B]0;x\x07\r\n28501011234\r\n",
       std::string(30, ' ') + "\x1B[2J\x1B]0;x\x07 (28501011234) "},
  };
  for (const auto& c : cases) {
    LimitedRun run = AnalyseWithReport(c.file, "");
    ExpectEnd(run.Run, 0, true, c.name);
    EXPECT_NE(run.Report.find(c.expected), std::string::npos) << c.name;
  }
}

// CR LF, CR alone and LF alone end lines alike: the reports are the same bytes.
TEST(MalformedDatabase, EveryLineEndGivesTheSameReport) {
  const std::string crlf = DatabaseOf(12);
  auto withEnds = [&](std::string_view end) {
    std::string file;
    for (size_t at = 0; at < crlf.size(); at += 2) {
      size_t next = crlf.find("\r\n", at);
      file += crlf.substr(at, next - at);
      file += end;
      at = next;
    }
    return file;
  };
  LimitedRun reference = AnalyseWithReport(crlf, "");
  ExpectEnd(reference.Run, 0, true, "CR LF");
  for (std::string_view end : {"\r", "\n"}) {
    LimitedRun run = AnalyseWithReport(withEnds(end), "");
    ExpectEnd(run.Run, 0, true, end == "\r" ? "CR" : "LF");
    EXPECT_TRUE(run.Report == reference.Report);
  }
}

// Arbitrary bytes never hang the analyser nor make it read outside its tables (the sanitizer
// build runs this too): it ends normally or with 100, and its report starts with the title.
TEST(MalformedDatabase, BinaryFilesEndCleanly) {
  uint32_t state = 12345;
  for (int sample = 0; sample < 12; ++sample) {
    std::string file(4096 << (sample % 4), '\0');
    for (char& byte : file) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<char>(state >> 24);
    }
    if (sample % 3 == 0) file = "2\r\n" + file;  // past the count into the students
    LimitedRun run = AnalyseWithReport(file, "");
    std::string label = "sample " + std::to_string(sample);
    ASSERT_FALSE(run.Run.TimedOut) << label;
    EXPECT_TRUE(run.Run.ExitCode == 0 || run.Run.ExitCode == 100)
        << label << ": " << run.Run.ExitCode;
    ExpectEnd(run.Run, run.Run.ExitCode, true, label);
    EXPECT_EQ(run.Report.rfind(Report::TitleLine(), 0), 0u) << label;
  }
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
