// Every pair of the files that a run reads and writes (the database, the standard input, output
// and error, the report), made one file by the names given and the shell's redirections: a file
// that is read is never written, and the report is never a file that the screen writes at its
// own offset. Each file's bytes after the run are compared whole; the database keeps every byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "faults/fault_support.h"
#include "support/private_devices.h"

namespace {
const std::string Analyser = SCHOOLDB_PATH;
const std::string School = DatabaseOf(3);
// Ends before its second student: error 100, after the report has taken its part.
const std::string ShortSchool = "2\r\nSolo Anna\r\n28001010001\r\n";
// What rep.txt holds before the run: longer than every screen written into it.
const std::string Before(20000, 'k');
constexpr std::string_view KeyPrompt = "\x9Ass\x94n le egy billenty\xFBt!";

// A box as the screen with no terminal gets it: its text right-aligned on the middle, an empty
// line, the key prompt right-aligned in 49 columns.
std::string Box(std::string_view text) {
  std::string box(((text.size() + 75) / 2) - text.size(), ' ');
  box.append(text);
  box += "\r\n\r\n" + std::string(49 - KeyPrompt.size(), ' ');
  box.append(KeyPrompt);
  return box;
}

std::string NamedBox(const std::string& label, const std::string& name) {
  return Box(label + "\"" + name + "\"!!!");
}

// What the screen gets: nothing, the notice box alone (refused before the first box), the
// boxes of both names and the notice (the report refused), the same with the fallback box after
// the database's, or what an undisturbed run shows.
enum class Screen : uint8_t { Nothing, Notice, Boxes, BoxesAfterFallback, AsAlone };
// Where the standard output leads: the test's pipe, rep.txt, a file of its own (screen.txt), or
// away: the database's file, which must not get it, or a device.
enum class ScreenTo : uint8_t { Pipe, Report, OwnFile, Away };
// What the file checked as the report holds after: as before the run, the screen alone (the
// shell emptied it), the screen over its start, the screen after its bytes, or the report an
// undisturbed run writes.
enum class Written : uint8_t { AsBefore, ScreenAlone, ScreenOverStart, ScreenAfterIt, Report };
// What err.txt holds: the error line alone, nothing, or there is no such file.
enum class Errors : uint8_t { Line, Empty, NoFile };

struct PairCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Redirected;  // the shell's redirections, in the run's directory
  int Code;
  Screen Shown;
  ScreenTo ShownTo;
  Written Report;
  Errors ErrorFile;
  const char* ReportPath = "rep.txt";  // the file checked as the report
  const char* Undisturbed = "";        // the redirections of a run that shows the same
  bool Unprivileged = false;           // as nobody, db.dat nobody's own (where tests run as root)
  bool WriteOnlyDatabase = false;      // db.dat of mode 0200
  bool PrivateDevices = false;         // the devices named are a private /dev's
};
void PrintTo(const PairCase& c, std::ostream* out) {
  *out << "schooldb";
  for (const std::string& arg : c.Args) *out << " '" << arg << "'";
  *out << " " << c.Redirected;
}

const PairCase PairCases[] = {
    // The database, or the standard input that the entry reads, as the standard output or error:
    // refused before a byte of the screen.
    {"TheDatabaseAsTheStandardOutputReadAndWritten",
     {"db.dat"},
     "1<>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheDatabaseAsTheStandardOutputBesideAReport",
     {"db.dat", "rep.txt"},
     "1<>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheDatabaseAppendedToAsTheStandardOutput",
     {"db.dat"},
     ">>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheDatabaseThroughASymbolicLinkAsTheStandardOutput",
     {"dblink.dat"},
     ">>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"AHardLinkOfTheDatabaseAsTheStandardOutput",
     {"db.dat"},
     ">>dbhard.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheStandardInputsDatabaseAsTheStandardOutput",
     {"", "rep.txt"},
     "<db.dat 1<>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheConsoleDevicesDatabaseAsTheStandardOutput",
     {"con"},
     "<db.dat >>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheStandardInputAsTheStandardOutputWithNoParameter",
     {},
     "<db.dat >>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheStandardInputAsTheStandardOutputAfterAMissingDatabase",
     {"missing.dat"},
     "<db.dat >>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line},
    {"TheDatabaseAsTheStandardError",
     {"db.dat"},
     "2>>db.dat",
     5,
     Screen::Notice,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::NoFile},
    {"TheDatabaseAsBothStandardOutputAndError",
     {"db.dat"},
     "1<>db.dat 2>&1",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::NoFile},
    {"TheStandardInputsDatabaseAsTheStandardError",
     {"", "rep.txt"},
     "<db.dat 2<>db.dat",
     5,
     Screen::Notice,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::NoFile},
    // Files that are read only, or written by one writer: as ever.
    {"TheDatabaseAlsoTheStandardInput",
     {"db.dat", "rep.txt"},
     "<db.dat 2>err.txt",
     0,
     Screen::AsAlone,
     ScreenTo::Pipe,
     Written::Report,
     Errors::Empty},
    {"AnotherFileAsTheStandardOutput",
     {"db.dat", "rep.txt"},
     ">screen.txt 2>err.txt",
     0,
     Screen::AsAlone,
     ScreenTo::OwnFile,
     Written::Report,
     Errors::Empty},
    // The report as the standard output's regular file: refused, nothing of it written, the
    // file not cut.
    {"TheReportAsTheStandardOutputEmptiedByTheShell",
     {"db.dat", "rep.txt"},
     ">rep.txt 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Report,
     Written::ScreenAlone,
     Errors::Line},
    {"TheReportAsTheStandardOutputReadAndWritten",
     {"db.dat", "rep.txt"},
     "1<>rep.txt 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Report,
     Written::ScreenOverStart,
     Errors::Line},
    {"TheStandardOutputsOwnNameAsTheReport",
     {"db.dat", "/dev/stdout"},
     ">rep.txt 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Report,
     Written::ScreenAlone,
     Errors::Line},
    {"AHardLinkOfTheStandardOutputAsTheReport",
     {"db.dat", "hard.txt"},
     ">rep.txt 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Report,
     Written::ScreenAlone,
     Errors::Line},
    {"ASymbolicLinkOfTheStandardOutputAppendedTo",
     {"db.dat", "link.txt"},
     ">>rep.txt 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Report,
     Written::ScreenAfterIt,
     Errors::Line},
    // The report as the standard input's regular file, read or not: refused, left as it was.
    {"TheStandardInputsFileAsTheReportUnread",
     {"db.dat", "rep.txt"},
     "<rep.txt 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    // The report as the database, however it is spelt or linked; a copy is another file.
    {"TheDatabaseAsTheReport",
     {"db.dat", "db.dat"},
     "2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"TheDatabaseSpeltAnotherWayAsTheReport",
     {"db.dat", "./sub/../db.dat"},
     "2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"ASymbolicLinkOfTheDatabaseAsTheReport",
     {"db.dat", "dblink.dat"},
     "2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"AHardLinkOfTheDatabaseAsTheReport",
     {"db.dat", "dbhard.dat"},
     "2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"ACopyOfTheDatabaseAsTheReport",
     {"db.dat", "copy.dat"},
     "2>err.txt",
     0,
     Screen::AsAlone,
     ScreenTo::Pipe,
     Written::Report,
     Errors::Empty,
     "copy.dat"},
    // The database read through the standard input and named again as the report.
    {"TheStandardInputsDatabaseAsTheReport",
     {"", "db.dat"},
     "<db.dat 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"TheConsoleDevicesDatabaseAsTheReport",
     {"CON", "db.dat"},
     "<db.dat 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"TheConsoleDeviceInLowerCaseAndTheDatabaseSpeltAnotherWay",
     {"con", "./db.dat"},
     "<db.dat 2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"TheStandardInputsDatabaseAsTheReportAfterAMissingDatabase",
     {"missing.dat", "db.dat"},
     "<db.dat 2>err.txt",
     5,
     Screen::BoxesAfterFallback,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line},
    {"AnotherReportBesideTheStandardInputsDatabase",
     {"", "rep.txt"},
     "<db.dat 2>err.txt",
     0,
     Screen::AsAlone,
     ScreenTo::Pipe,
     Written::Report,
     Errors::Empty,
     "rep.txt",
     "<db.dat"},
    // The standard error as the report: the report keeps its own bytes, no error line over them.
    {"TheStandardErrorAsTheReport",
     {"short.dat", "rep.txt"},
     "2>rep.txt",
     100,
     Screen::AsAlone,
     ScreenTo::Pipe,
     Written::Report,
     Errors::NoFile},
    {"TheStandardErrorAsTheReportReadAndWritten",
     {"short.dat", "rep.txt"},
     "2<>rep.txt",
     100,
     Screen::AsAlone,
     ScreenTo::Pipe,
     Written::Report,
     Errors::NoFile},
    // As a user whom permissions bind: a database that may be written but not read is still the
    // database by its name.
    {"TheDatabaseAsTheReportAsAnotherUser",
     {"db.dat", "db.dat"},
     "2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line,
     "rep.txt",
     "",
     true},
    {"AWriteOnlyDatabaseAsTheReport",
     {"db.dat", "db.dat"},
     "2>err.txt",
     5,
     Screen::BoxesAfterFallback,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line,
     "rep.txt",
     "",
     true,
     true},
    {"AWriteOnlyDatabaseAsTheStandardOutput",
     {"db.dat"},
     ">>db.dat 2>err.txt",
     5,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line,
     "rep.txt",
     "",
     true,
     true},
    // A device shared is no such file: the rules of today for it.
    {"ADeviceAsTheDatabaseAndTheStandardOutput",
     {"/dev/null"},
     ">/dev/null 2>err.txt",
     100,
     Screen::Nothing,
     ScreenTo::Away,
     Written::AsBefore,
     Errors::Line,
     "rep.txt",
     "",
     false,
     false,
     true},
    {"ADeviceAsTheDatabaseAndTheReport",
     {"/dev/null", "/dev/null"},
     "2>err.txt",
     5,
     Screen::Boxes,
     ScreenTo::Pipe,
     Written::AsBefore,
     Errors::Line,
     "rep.txt",
     "",
     false,
     false,
     true},
};

// The directory of a pair's run: the database, a copy of it, a link and a hard link to it, a
// short database, rep.txt with a link and a hard link to it, and a directory.
void MakePairFiles(const TempDir& dir) {
  WriteFileBytes(dir.File("db.dat"), School);
  WriteFileBytes(dir.File("copy.dat"), School);
  WriteFileBytes(dir.File("short.dat"), ShortSchool);
  WriteFileBytes(dir.File("rep.txt"), Before);
  ASSERT_EQ(symlink("db.dat", dir.File("dblink.dat").c_str()), 0);
  ASSERT_EQ(link(dir.File("db.dat").c_str(), dir.File("dbhard.dat").c_str()), 0);
  ASSERT_EQ(symlink("rep.txt", dir.File("link.txt").c_str()), 0);
  ASSERT_EQ(link(dir.File("rep.txt").c_str(), dir.File("hard.txt").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
}

ProgramRun RunRedirected(const std::string& program, const TempDir& dir,
                         const std::vector<std::string>& args, const std::string& redirected,
                         bool unprivileged = false, bool privateDevices = false) {
  FaultLimits limits;
  limits.Unprivileged = unprivileged;
  RunOptions options = FaultOptions(dir, limits);
  if (privateDevices) {
    std::vector<std::string> prefix = PrivateDevicesPrefix();
    options.Prefix.insert(options.Prefix.begin(), prefix.begin(), prefix.end());
  }
  options.Prefix.insert(options.Prefix.end(), {"sh", "-c", "exec \"$0\" \"$@\" " + redirected});
  return RunProgram(program, args, "", options);
}

// The place that a line "Runtime error NNN at SSSS:OOOO." names, from the first of `texts` that
// holds one; "" when none does.
std::string ErrorLocation(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    size_t at = text.find("Runtime error ");
    if (at != std::string::npos && text.size() >= at + 30) return text.substr(at + 21, 9);
  }
  return "";
}

class FilePairs : public testing::TestWithParam<PairCase> {};
}  // namespace

TEST_P(FilePairs, NoFileReadIsWrittenAndEachFileHoldsExactlyWhatItShould) {
  const PairCase& c = GetParam();
  if (c.Unprivileged && !RunningAsRoot()) GTEST_SKIP() << "switching to nobody needs root";
  if (c.PrivateDevices && !PrivateDevicesUsable()) GTEST_SKIP() << "no private /dev here";
  // An undisturbed run over the same names shows what a run that is not refused must show.
  ProgramRun alone;
  std::string aloneReport;
  if (c.Shown == Screen::AsAlone || c.Report == Written::Report) {
    TempDir reference;
    MakePairFiles(reference);
    alone = RunRedirected(Analyser, reference, c.Args, std::string(c.Undisturbed) + " 2>err.txt");
    ASSERT_EQ(alone.ExitCode, c.Code);
    aloneReport = ReadFileBytes(reference.File(c.ReportPath));
  }
  TempDir dir;
  MakePairFiles(dir);
  std::string program = c.Unprivileged ? ProgramCopyIn(dir, Analyser) : Analyser;
  // Writable by the run, so that only the same-file rule keeps it as it was.
  if (c.Unprivileged) {
    ASSERT_EQ(chown(dir.File("db.dat").c_str(), 65534, 65534), 0);
  }
  if (c.WriteOnlyDatabase) {
    ASSERT_EQ(chmod(dir.File("db.dat").c_str(), 0200), 0);
  }
  ProgramRun run =
      RunRedirected(program, dir, c.Args, c.Redirected, c.Unprivileged, c.PrivateDevices);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, c.Code);

  EXPECT_TRUE(ReadFileBytes(dir.File("db.dat")) == School) << "the database was written";
  EXPECT_EQ(ReadFileBytes(dir.File("short.dat")), ShortSchool);
  if (std::string(c.ReportPath) != "copy.dat") {
    EXPECT_EQ(ReadFileBytes(dir.File("copy.dat")), School);
  }

  const std::string errors = ReadFileBytes(dir.File("err.txt"));
  std::string screenFile = c.ShownTo == ScreenTo::OwnFile  ? ReadFileBytes(dir.File("screen.txt"))
                           : c.ShownTo == ScreenTo::Report ? ReadFileBytes(dir.File("rep.txt"))
                                                           : "";
  const std::string location = ErrorLocation({run.Stdout, screenFile, errors});
  char code[4];
  std::snprintf(code, sizeof code, "%03d", c.Code);
  const std::string line = "Runtime error " + std::string(code) + " at " + location + ".";
  std::string names[2] = {c.Args.size() > 0 ? c.Args[0] : "", c.Args.size() > 1 ? c.Args[1] : ""};
  std::string screen;
  switch (c.Shown) {
    case Screen::Nothing:
      break;
    case Screen::Notice:
      screen = Box(Report::Notice) + line + "\r\n";
      break;
    case Screen::Boxes:
      screen = NamedBox("File-Input: ", names[0]) + NamedBox("File-Output: ", names[1]) +
               Box(Report::Notice) + line + "\r\n";
      break;
    case Screen::BoxesAfterFallback:
      screen = NamedBox("File-Input: ", names[0]) + Box(Report::FallbackBox) +
               NamedBox("File-Output: ", names[1]) + Box(Report::Notice) + line + "\r\n";
      break;
    case Screen::AsAlone:
      screen = alone.Stdout;
      break;
  }
  EXPECT_TRUE(run.Stdout == (c.ShownTo == ScreenTo::Pipe ? screen : "")) << "the pipe got:\n"
                                                                         << run.Stdout;
  if (c.ShownTo == ScreenTo::OwnFile) {
    EXPECT_TRUE(screenFile == screen) << "screen.txt holds:\n" << screenFile;
  }

  const std::string report = ReadFileBytes(dir.File(c.ReportPath));
  std::string expected;
  switch (c.Report) {
    case Written::AsBefore:
      expected = Before;
      break;
    case Written::ScreenAlone:
      expected = screen;
      break;
    case Written::ScreenOverStart:
      expected = screen + Before.substr(screen.size());
      break;
    case Written::ScreenAfterIt:
      expected = Before + screen;
      break;
    case Written::Report:
      expected = aloneReport;
      break;
  }
  EXPECT_TRUE(report == expected) << c.ReportPath << " holds " << report.size() << " bytes, not "
                                  << expected.size();

  switch (c.ErrorFile) {
    case Errors::Line:
      EXPECT_EQ(errors, line + "\n");
      EXPECT_EQ(location.size(), 9u);
      break;
    case Errors::Empty:
      EXPECT_EQ(errors, "");
      break;
    case Errors::NoFile:
      EXPECT_FALSE(Exists(dir.File("err.txt")));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Analyser, FilePairs, testing::ValuesIn(PairCases),
                         [](const testing::TestParamInfo<PairCase>& param) {
                           return std::string(param.param.Name);
                         });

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
