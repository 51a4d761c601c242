// The generator under real faults: the database file on devices and file systems that refuse
// writes, names it may not create, and termination while a large file is being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "faults/fault_support.h"

namespace {
const std::string Generator = SCHOOLGEN_PATH;
const std::string BadNameRefusal = "A file nem nyithat\xA2 meg:\r\n  Hib\xA0s file-n\x82v.\r\n";

// The generator's file for `count` students, made in a directory of its own.
std::string GeneratedFile(int count) {
  TempDir dir;
  ProgramRun run =
      RunProgram(Generator, {}, "adat\n" + std::to_string(count) + "\n", FaultOptions(dir));
  EXPECT_EQ(run.ExitCode, 0);
  return ReadFileBytes(dir.File("adat.dat"));
}

// The student lines of a generated file: everything after its count line.
std::string StudentLines(const std::string& file) {
  size_t end = file.find("\r\n");
  return end == std::string::npos ? "" : file.substr(end + 2);
}

void ExpectRunError(const ProgramRun& run, int code, const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, code);
  ErrorLine line = ClosingErrorLine(run.Stdout);
  EXPECT_TRUE(line.Present);
  EXPECT_EQ(line.Code, code);
}
}  // namespace

// The limit met anywhere in the file: 101 at that write, and the file holds exactly the bytes
// up to the limit.
TEST(DatabaseWriteRefused, FileSizeLimitKeepsEveryByteBeforeIt) {
  const std::string full = GeneratedFile(3000);
  for (long limit : {1L, 16383L, 16384L, 16385L, 50000L, static_cast<long>(full.size()) - 1}) {
    std::string label = "limit " + std::to_string(limit);
    TempDir dir;
    FaultLimits limits;
    limits.FileSizeBytes = limit;
    ProgramRun run = RunProgram(Generator, {}, "adat\n3000\n", FaultOptions(dir, limits));
    ExpectRunError(run, 101, label);
    std::string kept = ReadFileBytes(dir.File("adat.dat"));
    EXPECT_EQ(kept.size(), static_cast<size_t>(limit)) << label;
    EXPECT_TRUE(kept == full.substr(0, kept.size())) << label;
  }
  TempDir dir;
  FaultLimits exact;
  exact.FileSizeBytes = static_cast<long>(full.size());
  ProgramRun run = RunProgram(Generator, {}, "adat\n3000\n", FaultOptions(dir, exact));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(ReadFileBytes(dir.File("adat.dat")) == full);
}

TEST(DatabaseWriteRefused, FullFileSystemKeepsWhatFitted) {
  TempDir dir;
  SmallFileSystem small(dir.File("small"), 16384);
  if (!small.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  const std::string full = GeneratedFile(3000);
  RunOptions options = FaultOptions(dir);
  options.WorkDir = dir.File("small");
  ProgramRun run = RunProgram(Generator, {}, "adat\n3000\n", options);
  ExpectRunError(run, 101, "full tmpfs");
  std::string kept = ReadFileBytes(dir.File("small/adat.dat"));
  EXPECT_GT(kept.size(), 0u);
  EXPECT_TRUE(kept == full.substr(0, kept.size()));
}

// The text console reports no failure: a screen that refuses writes (no terminal: the standard
// output) loses the screen only, and the file is made whole, also when the listing is far
// longer than what the standard output holds back before handing it on.
TEST(DatabaseWriteRefused, FullScreenLosesNothingOfTheFile) {
  for (int count : {300, 3000}) {
    TempDir dir;
    RunOptions options = FaultOptions(dir);
    options.Prefix = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    ProgramRun run = RunProgram(Generator, {}, "adat\n" + std::to_string(count) + "\n", options);
    EXPECT_FALSE(run.TimedOut) << count;
    EXPECT_EQ(run.ExitCode, 0) << count;
    EXPECT_TRUE(ReadFileBytes(dir.File("adat.dat")) == GeneratedFile(count)) << count;
  }
}

// Names that cannot be created are refused as bad names and asked again; nothing is made, and
// input that ends at the prompt is error 100.
TEST(DatabaseOpenFailures, UncreatableNamesAreRefusedWithoutAFile) {
  struct Case {
    const char* name;
    std::string typed;
    std::string refusal;  // the second line
  } cases[] = {{"a missing directory", "nowhere/adat", "  Hib\xA0s file-n\x82v."},
               {"a file on the way", "file.dat/adat", "  Hib\xA0s file-n\x82v."},
               {"a directory of that name", "dir", "  Ilyen file m\xA0r van."}};
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.File("file.dat"), "keep");
    std::filesystem::create_directory(dir.File("dir.dat"));
    ProgramRun run = RunProgram(Generator, {}, c.typed + "\n", FaultOptions(dir));
    ExpectRunError(run, 100, c.name);
    EXPECT_NE(run.Stdout.find("A file nem nyithat\xA2 meg:\r\n" + c.refusal + "\r\n"),
              std::string::npos)
        << c.name;
    EXPECT_EQ(ReadFileBytes(dir.File("file.dat")), "keep") << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("dir.dat"))) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << c.name;
  }
}

// A named pipe of the typed name with ".dat" exists like any file: refused at once, with no
// wait for a writer, and the next name is made.
TEST(DatabaseOpenFailures, NamedPipeIsAnExistingFile) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe.dat").c_str(), 0600), 0);
  RunOptions options = FaultOptions(dir);
  options.TimeoutSeconds = 20;
  ProgramRun run = RunProgram(Generator, {}, "pipe\nadat\n3\n", options);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_NE(run.Stdout.find("A file nem nyithat\xA2 meg:\r\n  Ilyen file m\xA0r van.\r\n"),
            std::string::npos);
  EXPECT_TRUE(ReadFileBytes(dir.File("adat.dat")) == GeneratedFile(3));
}

TEST(DatabaseOpenFailures, ReadOnlyFileSystemIsABadName) {
  TempDir dir;
  SmallFileSystem readOnly(dir.File("ro"), 16384, true);
  if (!readOnly.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  RunOptions options = FaultOptions(dir);
  options.WorkDir = dir.File("ro");
  ProgramRun run = RunProgram(Generator, {}, "adat\n", options);
  ExpectRunError(run, 100, "read-only file system");
  EXPECT_NE(run.Stdout.find(BadNameRefusal), std::string::npos);
}

TEST(DatabaseOpenFailures, ClosedDirectoryIsABadNameForNobody) {
  if (!RunningAsRoot()) GTEST_SKIP() << "switching to nobody needs root";
  TempDir dir;
  std::string program = ProgramCopyIn(dir, Generator);
  std::filesystem::create_directory(dir.File("closed"));
  chmod(dir.File("closed").c_str(), 0755);
  FaultLimits limits;
  limits.Unprivileged = true;
  RunOptions options = FaultOptions(dir, limits);
  options.WorkDir = dir.File("closed");
  ProgramRun run = RunProgram(program, {}, "adat\n", options);
  ExpectRunError(run, 100, "closed directory");
  EXPECT_NE(run.Stdout.find(BadNameRefusal), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("closed")));
}

// A termination request or the break key while a large file is being written ends the run
// through the end sequence: the exit code tells which, and the file keeps every byte written
// before it, exactly the first bytes of what an uninterrupted run writes.
TEST(GeneratorSignals, StopDuringGenerationKeepsWhatWasWritten) {
  for (const auto& c : StopSignals) {
    TempDir dir;
    WriteFileBytes(dir.File("typed.txt"), "big\n2000000000\n");
    LaunchedProgram program(
        Generator, {}, ThroughFiles(dir.File("typed.txt"), dir.File("screen.txt"), dir.Path()));
    constexpr long SeenBefore = 2 << 20;
    ASSERT_TRUE(WaitForFileSize(dir.File("big.dat"), SeenBefore, 30)) << c.Name;
    program.Signal(c.Signal);
    EXPECT_EQ(program.Wait(30), c.Code) << c.Name;
    std::string kept = ReadFileBytes(dir.File("big.dat"));
    ASSERT_GE(kept.size(), static_cast<size_t>(SeenBefore)) << c.Name;
    EXPECT_TRUE(kept.starts_with("2000000000\r\n")) << c.Name;
    // The students do not depend on the count: a shorter run writes the same lines.
    std::string lines = StudentLines(kept);
    int students = static_cast<int>(std::count(lines.begin(), lines.end(), '\n') / 2 + 1);
    std::string reference = StudentLines(GeneratedFile(students));
    EXPECT_TRUE(reference.starts_with(lines)) << c.Name;
    std::string screen = ReadFileBytes(dir.File("screen.txt"));
    EXPECT_FALSE(ClosingErrorLine(screen).Present) << c.Name;
    EXPECT_EQ(screen.ends_with("^C\r\n"), c.Signal == SIGINT) << c.Name;
  }
}

// The last whole student line of a generator's screen: "  N   name" 0xB1 and the 11 digits.
// Its running number and the database record it stands for; 0 when there is none.
int LastListedStudent(const std::string& screen, std::string& record) {
  for (size_t end = screen.rfind("\r\n"); end != std::string::npos && end > 0;
       end = screen.rfind("\r\n", end - 1)) {
    size_t start = screen.rfind("\r\n", end - 1);
    start = start == std::string::npos ? 0 : start + 2;
    std::string line = screen.substr(start, end - start);
    if (line.size() < 14 || line[line.size() - 12] != '\xB1') continue;
    size_t numberStart = line.find_first_not_of(' ');
    size_t numberEnd = line.find(' ', numberStart);
    size_t nameStart = line.find_first_not_of(' ', numberEnd);
    if (numberEnd == std::string::npos || nameStart == std::string::npos) continue;
    record = line.substr(nameStart, line.size() - 12 - nameStart) + "\r\n" +
             line.substr(line.size() - 11) + "\r\n";
    return std::stoi(line.substr(numberStart, numberEnd - numberStart));
  }
  return 0;
}

// A termination request in the middle of a long run: every student that the screen listed is in
// the database file too, in the same place, since the end of the run writes out the open files'
// buffers.
TEST(StopWhileGenerating, TheFileHoldsEveryStudentTheScreenListed) {
  for (const auto& stop : StopSignals) {
    SCOPED_TRACE(stop.Name);
    TempDir dir;
    WriteFileBytes(dir.File("typed.txt"), "adat\n100000000\n");
    LaunchedProgram program(
        Generator, {}, ThroughFiles(dir.File("typed.txt"), dir.File("screen.txt"), dir.Path()));
    ASSERT_TRUE(WaitForFileSize(dir.File("adat.dat"), 1 << 20, 30));
    program.Signal(stop.Signal);
    ASSERT_EQ(program.Wait(20), stop.Code);
    std::string record;
    int listed = LastListedStudent(ReadFileBytes(dir.File("screen.txt")), record);
    ASSERT_GT(listed, 0) << "no student on the screen";
    // The file: the count line, then two lines a student.
    std::string file = ReadFileBytes(dir.File("adat.dat"));
    size_t at = file.find("\r\n");
    for (int line = 0; line < 2 * (listed - 1) && at != std::string::npos; ++line)
      at = file.find("\r\n", at + 2);
    ASSERT_NE(at, std::string::npos)
        << "the file lacks students the screen listed up to " << listed;
    EXPECT_EQ(file.substr(at + 2, record.size()), record) << "student " << listed;
  }
}
