// Whole runs of the generator with no terminal: the screen is the standard output and key
// waits return at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/run_program.h"

namespace {
// Feeds the generator a file name and a count on the standard input, then checks the exit code,
// the screen's bytes and the file left in the run's directory. GeneratorRun makes a directory and
// runs the program in it in one step; tests that need something there beforehand make a TempDir
// themselves and call RunProgram. Replies are used up in order, names until one is accepted and
// then counts. Many checks rest on a count of 1 giving the bytes of FirstStudentFile, whatever the
// file is called.
const std::string FirstStudentFile = "1\r\nNagy Ferencn\x82\r\n22604053722\r\n";

// The prefix is a command put in front of the program, such as a shell that sets a limit and then
// starts it; by default there is none.
RunOptions InDir(const std::string& dir, const std::vector<std::string>& prefix = {}) {
  RunOptions options;
  options.WorkDir = dir;
  options.Prefix = prefix;
  return options;
}

// Dir is declared before Run, so it is ready when the constructor's body starts the program in it.
// Each object has a directory of its own, so two runs can use the same file name without meeting.
struct GeneratorRun {
  TempDir Dir;
  ProgramRun Run;

  explicit GeneratorRun(std::string_view input, const std::vector<std::string>& prefix = {}) {
    Run = RunProgram(SCHOOLGEN_PATH, {}, input, InDir(Dir.Path(), prefix));
  }
  std::string File(std::string_view name) const { return ReadFileBytes(Dir.File(name)); }
  // Asks for the name and not the bytes, because a file that was made but left empty is an
  // expected result and must be told from no file.
  bool Exists(std::string_view name) const {
    struct stat info;
    return stat(Dir.File(name).c_str(), &info) == 0;
  }
};

size_t Count(const std::string& text, std::string_view piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// Without a line end find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find("\r\n"));
}

// \xA0 and \xA2 are á and ó in the generator's code page; the standard output carries these bytes,
// not UTF-8.
const std::string CountPrompt = "Elemsz\xA0m:";
const std::string FileNamePrompt = "Alapadat file neve (*.dat):";
const std::string RefusalHeading = "A file nem nyithat\xA2 meg:\r\n";

// The 31 bytes are 3 for the count's line, 15 for the name's and 13 for the number's, each with
// its two-byte line end.
TEST(SchoolgenRun, OneStudentGivesTheThirtyOneByteFile) {
  GeneratorRun gen("adat\n1\n");
  EXPECT_EQ(gen.Run.ExitCode, 0);
  EXPECT_EQ(gen.File("adat.dat"), FirstStudentFile);
}

TEST(SchoolgenRun, ScreenOfOneStudent) {
  GeneratorRun gen("adat\n1\n");
  const std::string title = "Iskolai adatb\xA0zis gener\xA0l\xA0s";
  // Compared as a whole, so one blank too many anywhere fails. The literal is split after \xB1
  // because the digits of the number behind it would be read as part of the escape.
  const std::string expected =
      std::string(26, ' ') + title +
      "\r\n"  // notice screen
      "\r\nTudnival\xA2k a gener\xA0lt file-r\xA2l:\r\n\r\n"
      "  A file N\x82v+Szem.sz\xA0m (TElem) adatkett\x93s\x94kb\x93l \xA0ll.\r\n"
      "  E 2 adat szerepel majd a gener\xA0lt TEXT-ben, soronk\x82nt 1 adattal.\r\n"
      "  Azaz 1 elem adatai 2 sorban.\r\n"
      "  Az els\x93 sorban az elemek sz\xA0ma.\r\n" +
      std::string(40, ' ') + "\r\n" +          // after the key
      std::string(26, ' ') + title + "\r\n" +  // Generate
      std::string(13, ' ') +
      "Iskolai adatb\xA0zis-file gener\xA0l\xA0sa -- Alap-param\x82terek\r\n" + FileNamePrompt +
      "adat\r\n" + CountPrompt + "1\r\n" +  // echoed replies
      "\r\n    1\r\n"                       // the count
      "    1" +
      std::string(12, ' ') +
      "Nagy Ferencn\x82\xB1"
      "22604053722\r\n";
  EXPECT_EQ(gen.Run.Stdout, expected);
}

TEST(SchoolgenRun, SameCountGivesTheSameFile) {
  GeneratorRun first("adat\n50\n");
  GeneratorRun second("adat\n50\n");
  std::string file = first.File("adat.dat");
  EXPECT_EQ(file, second.File("adat.dat"));
  // One line for the count and two for each of the 50 students make 101. The first student is the
  // same as in a file of one, so going from 1 to 50 does not change the first draws.
  EXPECT_EQ(Count(file, "\r\n"), 101u);
  EXPECT_TRUE(file.starts_with("50\r\nNagy Ferencn\x82\r\n22604053722\r\n"));
  EXPECT_TRUE(file.ends_with("\r\n"));
}

TEST(SchoolgenRun, ExistingFileIsRefusedAndKept) {
  TempDir dir;
  WriteFileBytes(dir.File("adat.dat"), "keep me");
  // "adat" is refused, "uj" is the second reply to the same question, and only then is 1 read as
  // the count.
  ProgramRun run = RunProgram(SCHOOLGEN_PATH, {}, "adat\nuj\n1\n", InDir(dir.Path()));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("adat.dat")), "keep me");
  EXPECT_EQ(ReadFileBytes(dir.File("uj.dat")), FirstStudentFile);
  // One unbroken piece: the echoed name, the refusal with its reason and the next prompt follow
  // each other with nothing between them.
  EXPECT_NE(run.Stdout.find(FileNamePrompt + "adat\r\n" + RefusalHeading +
                            "  Ilyen file m\xA0r van.\r\n" + FileNamePrompt + "uj\r\n"),
            std::string::npos);
}

TEST(SchoolgenRun, UncreatableFileIsRefusedAndAskedAgain) {
  // The directory "nincs" does not exist, so the file cannot be made there; the reason shown
  // differs from the one for a name already taken.
  GeneratorRun gen("nincs/ilyen\nadat\n1\n");
  EXPECT_EQ(gen.Run.ExitCode, 0);
  EXPECT_NE(gen.Run.Stdout.find(RefusalHeading + "  Hib\xA0s file-n\x82v.\r\n" + FileNamePrompt +
                                "adat\r\n"),
            std::string::npos);
  EXPECT_EQ(gen.File("adat.dat"), FirstStudentFile);
}

// The existence test opens for reading; a file that cannot be read still exists.
TEST(SchoolgenRun, UnreadableExistingFileIsStillRefused) {
  TempDir dir;
  WriteFileBytes(dir.File("adat.dat"), "keep me");
  // Root can open the file even with mode 0; the name then counts as existing in the plain way and
  // the expected result is the same.
  chmod(dir.File("adat.dat").c_str(), 0);
  ProgramRun run = RunProgram(SCHOOLGEN_PATH, {}, "adat\nuj\n1\n", InDir(dir.Path()));
  // The mode is given back before the checks, which have to read the file.
  chmod(dir.File("adat.dat").c_str(), 0644);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("adat.dat")), "keep me");
  EXPECT_NE(run.Stdout.find("  Ilyen file m\xA0r van.\r\n"), std::string::npos);
}

// A name that the existence test cannot open but that is taken all the same (here a link to
// nowhere) is never written through: creation must find the name new.
TEST(SchoolgenRun, NameTakenByADanglingLinkIsRefused) {
  TempDir dir;
  ASSERT_EQ(symlink("elsewhere", dir.File("adat.dat").c_str()), 0);
  ProgramRun run = RunProgram(SCHOOLGEN_PATH, {}, "adat\nuj\n1\n", InDir(dir.Path()));
  EXPECT_EQ(run.ExitCode, 0);
  struct stat info;
  // stat follows links, so it would succeed on "elsewhere" only if the run had made the file the
  // link points to.
  EXPECT_NE(stat(dir.File("elsewhere").c_str(), &info), 0) << "created through the link";
  EXPECT_NE(run.Stdout.find("  Ilyen file m\xA0r van.\r\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.File("uj.dat")), FirstStudentFile);
}

TEST(SchoolgenRun, SuffixIsAlwaysAdded) {
  struct Case {
    const char* Typed;
    const char* OnDisk;
  };
  // A typed suffix is not recognised, hence "adat.dat.dat". An empty reply is accepted as a name,
  // unlike an empty line at the count, and gives a file called just ".dat".
  for (Case c : {Case{"adat.dat\n", "adat.dat.dat"}, Case{"\n", ".dat"}}) {
    GeneratorRun gen(std::string(c.Typed) + "1\n");
    EXPECT_EQ(gen.Run.ExitCode, 0) << c.OnDisk;
    EXPECT_EQ(gen.File(c.OnDisk), FirstStudentFile) << c.OnDisk;
  }
}

// The typed name is in the code page; the name on the disk is its UTF-8 form.
TEST(SchoolgenRun, TypedNameIsConvertedForTheDisk) {
  const std::string typed =
      "pr\xA2"
      "ba.dat";
  // The selected code page is state of this test process and not of the generator's, so it is set
  // for this one conversion and then put to Analyser852 for whatever runs next.
  SelectCodePage(CodePage::Generator437);
  // Large enough: the typed name has 9 bytes, and a character of the code page takes at most 3 in
  // UTF-8.
  char onDisk[64];
  int length = CodePageToUtf8(typed, onDisk, sizeof onDisk);
  SelectCodePage(CodePage::Analyser852);
  GeneratorRun gen(
      "pr\xA2"
      "ba\n1\n");
  EXPECT_EQ(gen.Run.ExitCode, 0);
  EXPECT_EQ(gen.File(std::string(onDisk, static_cast<size_t>(length))), FirstStudentFile);
}

// The bytes of ô and Å in code page 437 are the generator's ő and Á: the file's name has those.
TEST(SchoolgenRun, TypedNameKeepsTheGeneratorsOwnLetters) {
  struct Case {
    const char* Typed;
    const char* OnDisk;
  };
  // The expected names are spelt out here and not made with CodePageToUtf8, so a wrong entry in
  // that table could not hide by being wrong on both sides.
  for (Case c : {Case{"pr\x93"
                      "ba\n1\n",
                      "prőba.dat"},
                 Case{"\x8F"
                      "\n1\n",
                      "Á.dat"}}) {
    GeneratorRun gen(c.Typed);
    EXPECT_EQ(gen.Run.ExitCode, 0) << c.OnDisk;
    EXPECT_EQ(gen.File(c.OnDisk), FirstStudentFile) << c.OnDisk;
  }
}

TEST(SchoolgenRun, CountsThatAreAccepted) {
  struct Case {
    const char* Replies;
    const char* CountLine;
    size_t Prompts;
  };
  constexpr Case Cases[] = {
      {"0\n-5\n2\n", "2", 3},   // not positive: asked again
      {"$10\n", "16", 1},       // hexadecimal
      {"300\n", "300", 1},      // more than the analyser takes
      {"\n\n  3  \n", "3", 1},  // empty lines only move the cursor
      {"+4 rest\n", "4", 1},    // the rest of the line is skipped
  };
  for (const Case& c : Cases) {
    GeneratorRun gen(std::string("adat\n") + c.Replies);
    EXPECT_EQ(gen.Run.ExitCode, 0) << c.Replies;
    std::string file = gen.File("adat.dat");
    EXPECT_EQ(FirstLine(file), c.CountLine) << c.Replies;
    // The file's first line is the count in decimal, whatever way it was typed: "$10" gives 16 and
    // so 33 lines, 300 gives 601.
    EXPECT_EQ(Count(file, "\r\n"), 2u * std::stoul(c.CountLine) + 1) << c.Replies;
    EXPECT_EQ(Count(gen.Run.Stdout, CountPrompt), c.Prompts) << c.Replies;
  }
}

TEST(SchoolgenRun, ReplyThatIsNotANumberEndsTheRunWithAnEmptyFile) {
  // The last two are numbers too large for 32 bits: $100000000 is 4294967296. The "1" that follows
  // would be a good count, so a single prompt and code 106 show that the question is not put
  // again.
  for (const char* reply : {"abc\n", "12x\n", "99999999999\n", "$100000000\n"}) {
    GeneratorRun gen(std::string("adat\n") + reply + "1\n");
    EXPECT_EQ(gen.Run.ExitCode, 106) << reply;
    // The file is made as soon as its name is accepted, before the count is asked for, so it stays
    // behind empty.
    EXPECT_TRUE(gen.Exists("adat.dat")) << reply;
    EXPECT_EQ(gen.File("adat.dat"), "") << reply;
    EXPECT_EQ(Count(gen.Run.Stdout, CountPrompt), 1u) << reply;
    EXPECT_TRUE(gen.Run.Stdout.ends_with(".\r\n")) << reply;
    EXPECT_NE(gen.Run.Stdout.find("Runtime error 106 at "), std::string::npos) << reply;
  }
}

TEST(SchoolgenRun, EndOfInputAtAPromptIsError100) {
  struct Case {
    const char* Input;
    bool FileMade;
  };
  // Input that ends at the name leaves no file. Once a name is accepted the file is there, also
  // when a refused 0 has brought the second prompt for the count.
  for (Case c : {Case{"", false}, Case{"adat\n", true}, Case{"adat\n0\n", true}}) {
    GeneratorRun gen(c.Input);
    EXPECT_EQ(gen.Run.ExitCode, 100) << c.Input;
    EXPECT_FALSE(gen.Run.TimedOut) << c.Input;
    EXPECT_EQ(gen.Exists("adat.dat"), c.FileMade) << c.Input;
    EXPECT_NE(gen.Run.Stdout.find("Runtime error 100 at "), std::string::npos) << c.Input;
  }
}

// A file-size limit stands in for a full disk: the write fails, the run ends with 101 and the
// bytes already written stay.
TEST(SchoolgenRun, WriteFailureEndsTheRunAndKeepsWhatWasWritten) {
  GeneratorRun whole("adat\n2000\n");
  // bash counts the limit in blocks of 1024 bytes, so 8 means 8192. Ignoring XFSZ, which exec
  // passes on, turns the signal that would kill the program into a write that fails. The program's
  // path arrives as $0. At the first student's 28 bytes each, 2000 students need about 56000
  // bytes, well past the limit.
  GeneratorRun limited("adat\n2000\n",
                       {"bash", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\""});
  EXPECT_EQ(limited.Run.ExitCode, 101);
  EXPECT_NE(limited.Run.Stdout.find("Runtime error 101 at "), std::string::npos);
  std::string kept = limited.File("adat.dat");
  // An empty file would pass the comparison with the whole one below, since any text starts with
  // an empty one.
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LE(kept.size(), 8192u);
  EXPECT_TRUE(whole.File("adat.dat").starts_with(kept));
}
}  // namespace
