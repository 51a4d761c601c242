// The analyser under real faults: what it writes, how it ends and what every file holds after.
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

// The standard output refusing writes, with the result screens going there.
TEST(StandardOutputWriteRefused, FullStandardOutputIsNotASuccess) {
  TempDir dir;
  WriteFileBytes(dir.File("in.dat"), School5);
  RunOptions options = FaultOptions(dir);
  options.Prefix = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
  ProgramRun run = RunProgram(Analyser, {"in.dat"}, "", options);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 101);
  EXPECT_EQ(ReadFileBytes(dir.File("in.dat")), School5);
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

// As an unprivileged user: files that may not be written or read.
class Unprivileged : public AnalyserAsNobody {};

TEST_F(Unprivileged, UnreadableInputFallsBackToTheConsole) {
  chmod(dir_.File("in.dat").c_str(), 0);
  ProgramRun run = Run({"in.dat"}, "1\nSolo Anna\n28001010001\n");
  ExpectEnd(run, 0, true, "unreadable input");
  EXPECT_NE(run.Stdout.find(Report::FallbackBox), std::string::npos);
  EXPECT_NE(run.Stdout.find("Solo Anna (28001010001) "), std::string::npos);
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
