// Runs of the built analyser with no terminal: the screens are the standard output, key waits
// return at once, and the year is fixed with faketime.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "support/private_devices.h"
#include "support/run_program.h"

namespace {
// Drives the built analyser as a program of its own and checks what it leaves behind: the exit
// code, the standard output and the report file. A test makes a temporary directory, puts in it
// what the run needs besides the fixtures, and calls Analyse, which runs the program there under a
// faked date; the run on a private /dev builds the same options itself to add a prefix. The
// helpers then search the captured bytes. Ages follow from the year 2001, so a birth year of 1985
// shows as 16.
const std::string Fixtures = FIXTURES_DIR;

// The working directory is the test's own, so a plain name such as "report.txt" lands there.
// Another year here would shift the expected ages, those in the stored school5.report included.
RunOptions InYear2001(const TempDir& dir) {
  RunOptions options;
  options.WorkDir = dir.Path();
  options.FakedClock = "@2001-06-01 12:00:00";
  return options;
}

// The input is the whole standard input, given up front: a run that wants one answer more meets
// the end of the input instead of waiting for it.
ProgramRun Analyse(const std::vector<std::string>& args, std::string_view input,
                   const TempDir& dir) {
  return RunProgram(SCHOOLDB_PATH, args, input, InYear2001(dir));
}

// Moves on by one byte after a match, so overlapping matches count too. The part must not be
// empty, as an empty one matches at each position.
size_t Count(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The sizes are compared first because the subtraction would wrap round for a text shorter than
// the end, and compare would throw. Being a plain function, it serves EXPECT_PRED2, which prints
// both strings on a failure.
bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The code of the closing run-time error line as three digits, or "" without one.
std::string ErrorCodeOf(const ProgramRun& run) {
  ErrorLine line = ClosingErrorLine(run.Stdout);
  if (!line.Present) return "";
  // Room for three digits and the closing zero, so code 3 becomes "003".
  char code[4];
  std::snprintf(code, sizeof code, "%03d", line.Code);
  return code;
}

// The screens are matched as code page bytes, not UTF-8: \xA2 is the letter ó.
constexpr std::string_view CountPrompt = "Tanul\xA2k sz\xA0ma:";
constexpr std::string_view NamePrompt = " Neve:";
}  // namespace

TEST(SchooldbRun, ReportFileHoldsPromptsAndResultsByteForByte) {
  TempDir dir;
  ProgramRun run = Analyse({Fixtures + "/school5.dat", "report.txt"}, "", dir);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), ReadFileBytes(Fixtures + "/school5.report"));
  // The whole-school screen goes to the console only, here the standard output.
  EXPECT_NE(run.Stdout.find("Iskola\r\n"), std::string::npos);
  EXPECT_EQ(run.Stdout.find("Legid"), std::string::npos);
}

TEST(SchooldbRun, KeyboardEntryWritesEveryScreenInOrder) {
  TempDir dir;
  ProgramRun run = Analyse({}, "2\nNagy Eva\n28501011234\nKiss Peter\n19001019876\n", dir);
  ASSERT_EQ(run.ExitCode, 0);
  const std::string& out = run.Stdout;
  size_t title = out.find("Iskolai adatb\xA0zis\r\n");
  // Searched with its line end, because the title "Iskolai ..." begins with the same letters.
  size_t school = out.find("Iskola\r\n", title + 1);
  size_t result = out.find("Eredm\x82ny\r\n");
  size_t girls = out.find("L\xA0nyok\r\n");
  size_t boys = out.find("Fi\xA3k\r\n");
  ASSERT_NE(title, std::string::npos);
  EXPECT_LT(title, school);
  EXPECT_LT(school, result);
  EXPECT_LT(result, girls);
  EXPECT_LT(girls, boys);
  // The title has 17 characters; centred on 80 columns it leaves 63 blanks, 31 of them in front.
  EXPECT_EQ(out.substr(0, title), std::string(31, ' '));
  // 32 blanks and the 8 characters of the name fill the 40 columns of the name. The digits 85
  // after the first one give 1985 and the age 16; the boy's 90 gives 1990 and 11.
  EXPECT_NE(out.find(std::string(32, ' ') + "Nagy Eva (28501011234)  16\r\n"), std::string::npos);
  EXPECT_PRED2(EndsWith, out,
               "\r\n\r\nLegid\x8Bsb l\xA0ny: Nagy Eva (28501011234) \r\n  Kora:16\r\n"
               "\r\nLegid\x8Bsb fi\xA3: Kiss Peter (19001019876) \r\n  Kora:11\r\n");
}

TEST(SchooldbRun, CountsOutsideTheRangeAndNonNumbersAskAgain) {
  TempDir dir;
  // Six answers are refused: 0, 251, 255, -5, abc and 12x. With the first prompt that makes 7. "$1
  // and the rest" is taken as a hexadecimal 1 and the rest of its line is dropped, so the name
  // comes from the next line.
  ProgramRun run =
      Analyse({}, "\n\n0\n251\n255\n-5\nabc\n12x\n$1 and the rest\nSolo Anna\n28001010001\n", dir);
  ASSERT_EQ(run.ExitCode, 0);
  // Empty lines before a number bring no new prompt; each rejected answer brings one.
  EXPECT_EQ(Count(run.Stdout, CountPrompt), 7u);
  EXPECT_NE(run.Stdout.find("Solo Anna (28001010001)  21"), std::string::npos);
}

TEST(SchooldbRun, EmptyAnswersAskAgainAndLongAnswersAreCut) {
  TempDir dir;
  std::string longName(45, 'N');
  // The name is asked for three times: two empty lines are refused, then 45 letters are cut to 40.
  // The number is asked again after its own empty line, and its 12 digits are cut to 11. The
  // digits 23 in it mean 1923, hence the age 78.
  ProgramRun run = Analyse({}, "1\n\n\n" + longName + "\n\n123456789012\n", dir);
  ASSERT_EQ(run.ExitCode, 0);
  EXPECT_EQ(Count(run.Stdout, NamePrompt), 3u);
  EXPECT_NE(run.Stdout.find(std::string(40, 'N') + " (12345678901)  78\r\n"), std::string::npos);
}

TEST(SchooldbRun, SchoolWithoutBoysSaysNobody) {
  TempDir dir;
  // B's number has only 7 characters; it is listed as typed, with the age still counted from its
  // digits 85.
  ProgramRun run = Analyse({}, "2\nA\n28501011234\nB\n3850101\n", dir);
  ASSERT_EQ(run.ExitCode, 0);
  // A student starting with 3 is listed with the boys but is nobody's oldest boy.
  EXPECT_NE(run.Stdout.find("Fi\xA3k\r\n" + std::string(39, ' ') + "B (3850101)  16\r\n"),
            std::string::npos);
  EXPECT_PRED2(EndsWith, run.Stdout, "\r\n\r\nLegid\x8Bsb fi\xA3: nincs\r\n");
}

TEST(SchooldbRun, InputEndingEarlyStopsWithError100) {
  // In the last case 300 is out of range, so the lines after it are read as further tries at the
  // count; none fits and the input runs out. The \x1A byte ends the input inside the name's line,
  // although more lines follow it.
  struct Case {
    const char* name;
    std::string input;
  } cases[] = {{"nothing", ""},
               {"blank lines only", "\n \n\t\n"},
               {"fewer students than the count", "3\nA\n28501011234\n"},
               {"end-of-input byte", "1\nA\x1A\n28501011234\n"},
               {"a count of 300 and its students", "300\nA\n28501011234\nB\n18501011234\n"}};
  for (const auto& c : cases) {
    TempDir dir;
    ProgramRun run = Analyse({}, c.input, dir);
    EXPECT_EQ(run.ExitCode, 100) << c.name;
    EXPECT_EQ(ErrorCodeOf(run), "100") << c.name;
    // An exit code alone would not show a run that kept waiting or asking again until its
    // deadline.
    EXPECT_FALSE(run.TimedOut) << c.name;
  }
}

TEST(SchooldbRun, LineEndsOfEveryKindReadTheSame) {
  for (std::string_view end : {"\r\n", "\n", "\r"}) {
    TempDir dir;
    // A char, not "1": g++ 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
    std::string file = '1' + std::string(end) + "Kiss Anna" + std::string(end) + "28501011234";
    // The file has no line end after the last number, so each run also reads a line that is closed
    // by the end of the file alone.
    WriteFileBytes(dir.File("a.dat"), file);
    ProgramRun run = Analyse({"a.dat", "r.txt"}, "", dir);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(ReadFileBytes(dir.File("r.txt")).find("Kiss Anna (28501011234)  16\r\n"),
              std::string::npos);
  }
}

TEST(SchooldbRun, ThreeParametersUseTheTextConsoleWithNoBox) {
  TempDir dir;
  ProgramRun run = Analyse({"a", "b", "c"}, "1\nA\n28501011234\n", dir);
  ASSERT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout.find("File-"), std::string::npos);
  // The text console echoes each accepted line.
  EXPECT_NE(run.Stdout.find(std::string(CountPrompt) + "1\r\n"), std::string::npos);
}

TEST(SchooldbRun, MissingInputFileFallsBackToTheStandardInput) {
  TempDir dir;
  ProgramRun run = Analyse({"nincs.dat"}, "1\nA\n28501011234\n", dir);
  ASSERT_EQ(run.ExitCode, 0);
  size_t inputBox = run.Stdout.find("File-Input: \"nincs.dat\"!!!");
  size_t fallbackBox =
      run.Stdout.find("Nem tudom az input file-t megnyitni, konzolr\xA2l olvasok...");
  size_t title = run.Stdout.find("Iskolai adatb");
  // npos is the largest value, so this order together with a title that was found proves that both
  // boxes were found as well.
  EXPECT_LT(inputBox, fallbackBox);
  EXPECT_LT(fallbackBox, title);
  EXPECT_NE(title, std::string::npos);
}

TEST(SchooldbRun, ReportFailuresStopWithTheirCodeAfterTheNotice) {
  // The name "." is the run's own directory. The database is compared at the end because a report
  // that fails must leave the input file as it was.
  struct Case {
    const char* name;
    std::string report;
    int code;
  } cases[] = {{"missing directory", "nowhere/r.txt", 3}, {"a directory", ".", 5}};
  for (const auto& c : cases) {
    TempDir dir;
    const std::string database = "1\r\nA\r\n28501011234\r\n";
    WriteFileBytes(dir.File("a.dat"), database);
    ProgramRun run = Analyse({"a.dat", c.report}, "", dir);
    EXPECT_EQ(run.ExitCode, c.code) << c.name;
    char code[4];
    std::snprintf(code, sizeof code, "%03d", c.code);
    EXPECT_EQ(ErrorCodeOf(run), code) << c.name;
    size_t outputBox = run.Stdout.find("File-Output: ");
    size_t notice = run.Stdout.find("Fut\xA0si hiba t\x94rt\x82nt!");
    EXPECT_LT(outputBox, notice) << c.name;
    EXPECT_NE(notice, std::string::npos) << c.name;
    EXPECT_EQ(ReadFileBytes(dir.File("a.dat")), database) << c.name;
  }
}

TEST(SchooldbRun, EarlierReportIsEmptiedAndLinksAndDevicesAreKept) {
  TempDir dir;
  // Longer than the report, so a run that wrote over the old text without emptying the file would
  // leave x's behind the new one.
  WriteFileBytes(dir.File("target.txt"), std::string(100000, 'x'));
  ASSERT_EQ(symlink("target.txt", dir.File("link.txt").c_str()), 0);
  ProgramRun run = Analyse({Fixtures + "/school5.dat", "link.txt"}, "", dir);
  EXPECT_EQ(run.ExitCode, 0);
  struct stat info;
  // lstat looks at the link itself; stat would follow it and describe target.txt.
  ASSERT_EQ(lstat(dir.File("link.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFileBytes(dir.File("target.txt")), ReadFileBytes(Fixtures + "/school5.report"));

  // A device as the report, in a private /dev: a regression must not remove the machine's. The
  // run's end checks there that the device is still a device.
  if (!PrivateDevicesUsable()) GTEST_SKIP() << "no private /dev: mount namespaces not allowed";
  RunOptions privateDevices = InYear2001(dir);
  std::vector<std::string> prefix = PrivateDevicesPrefix();
  // Goes ahead of whatever prefix the options already hold, so the private /dev is the outermost
  // layer of the command.
  privateDevices.Prefix.insert(privateDevices.Prefix.begin(), prefix.begin(), prefix.end());
  ProgramRun toDevice =
      RunProgram(SCHOOLDB_PATH, {Fixtures + "/school5.dat", "/dev/null"}, "", privateDevices);
  EXPECT_EQ(toDevice.ExitCode, 0);
  // This process still sees the machine's own /dev, so the check here is on the real device. Where
  // no private one can be made, the skip above has already left the test.
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(SchooldbRun, ConsoleDeviceNameIsTheTerminalInAnyCase) {
  TempDir dir;
  // No file of this name exists in the directory, yet the notice about an input file that cannot
  // be opened must not appear.
  ProgramRun run = Analyse({"con"}, "1\nA\n28501011234\n", dir);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout.find("Nem tudom"), std::string::npos);
  EXPECT_NE(run.Stdout.find("A (28501011234)  16"), std::string::npos);
}

// With no terminal the console device (no parameter, or an input file that is missing) edits
// the standard input's bytes as the text console (three parameters) does: the same name stored.
TEST(SchooldbRun, ConsoleDeviceEditsLinesAsTheTextConsole) {
  // In the limit case 126 of the 130 letters are kept, 100 backspaces leave 26, and Kovacs follows
  // them; without the limit 30 would be left. The literal is split after \x02 because the "c"
  // behind it would be read as another hexadecimal digit.
  struct Case {
    const char* name;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"Backspace", "Kovacz\bs", "Kovacs"},
      {"Ctrl-S", "Kovacz\x13s", "Kovacs"},
      {"Esc",
       "Kiss\x1b"
       "Kovacs",
       "Kovacs"},
      {"Ctrl-A", "Kiss\x01Kovacs", "Kovacs"},
      {"other control keys",
       "Ko\tva\x02"
       "cs",
       "Kovacs"},
      {"the 126-character limit", std::string(130, 'a') + std::string(100, '\b') + "Kovacs",
       std::string(26, 'a') + "Kovacs"},
  };
  const std::vector<std::vector<std::string>> paths = {{}, {"nincs.dat"}, {"a", "b", "c"}};
  for (const auto& c : cases) {
    // The full padding to 40 columns makes the search exact: one letter too many in the stored
    // name would take the place of a blank, and the row would not match.
    std::string row = std::string(40 - c.stored.size(), ' ') + c.stored + " (28501011234) ";
    for (const auto& args : paths) {
      TempDir dir;
      ProgramRun run = Analyse(args, "1\n" + c.typed + "\n28501011234\n", dir);
      std::string label = std::string(c.name) + ", " + std::to_string(args.size()) + " parameters";
      EXPECT_EQ(run.ExitCode, 0) << label;
      EXPECT_NE(run.Stdout.find(row), std::string::npos) << label;
    }
  }
}
