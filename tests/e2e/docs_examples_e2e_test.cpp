// Every example command of the README and the manual pages, run as a reader would run it: the
// exact text must still stand in the document, and run with bash in a fresh folder (the built
// programs as build/NAME and on the PATH, the year fixed at 2026) it must end as the document
// says, make the files it names and print what the document shows after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {
const std::string SourceDir = std::string(FIXTURES_DIR) + "/../..";
const std::string Fixtures = FIXTURES_DIR;
// The README's way to read the programs' bytes on a UTF-8 system, as a filter.
const std::string ReadingFilter = "tr '\\223\\217' '\\213\\265' | iconv -f CP852 -t UTF-8";

// A character as UTF-8.
std::string Utf8(unsigned long code) {
  std::string bytes;
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  if (code < 0x800) {
    bytes += static_cast<char>(0xC0 | (code >> 6));
  } else {
    bytes += static_cast<char>(0xE0 | (code >> 12));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  bytes += static_cast<char>(0x80 | (code & 0x3F));
  return bytes;
}

// The text a reader sees: the README as it is; a page's source with the escapes that its
// examples use turned into the characters they stand for (the pages spell every letter beyond
// ASCII as \[uXXXX], so that groff reads them alike with or without preconv).
std::string DocumentText(const std::string& document) {
  std::string text = ReadFileBytes(SourceDir + "/" + document);
  if (!document.ends_with(".1")) return text;
  std::string plain;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 3, "\\[u") == 0 && text.compare(at + 7, 1, "]") == 0) {
      plain += Utf8(std::stoul(text.substr(at + 3, 4), nullptr, 16));
      at += 7;
    } else if (text.compare(at, 4, "\\(aq") == 0) {
      plain += '\'';
      at += 3;
    } else if (text.compare(at, 2, "\\-") == 0 || text.compare(at, 2, "\\e") == 0) {
      plain += text[at + 1] == '-' ? '-' : '\\';
      at += 1;
    } else {
      plain += text[at];
    }
  }
  return plain;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Lines without their CR and trailing blanks, and no empty lines at the end: what a screen shows.
std::string AsShown(const std::string& text) {
  std::string shown;
  for (std::string line : Lines(text)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    shown += line + "\n";
  }
  while (shown.ends_with("\n\n")) shown.pop_back();
  return shown == "\n" ? "" : shown;
}

// In a page, the lines of the example block after the one that is "$ COMMAND", up to the next
// command; "" when the command has no shown output.
std::string ShownInPage(const std::string& page, const std::string& command) {
  std::string shown;
  bool inBlock = false, after = false;
  for (const std::string& line : Lines(page)) {
    if (line == ".EX") inBlock = true;
    if (line == ".EE") inBlock = after = false;
    if (!inBlock) continue;
    if (line.starts_with("$ ")) {
      if (after) break;
      after = line == "$ " + command;
    } else if (after) {
      shown += line + "\n";
    }
  }
  return AsShown(shown);
}

// In the README, the first fenced block after ANCHOR.
std::string ShownInReadme(const std::string& readme, const std::string& anchor) {
  size_t at = readme.find(anchor);
  if (at == std::string::npos) return "(no \"" + anchor + "\" in the README)";
  size_t start = readme.find("```\n", at);
  size_t end = readme.find("\n```", start + 4);
  if (start == std::string::npos || end == std::string::npos) return "(no block)";
  return AsShown(readme.substr(start + 4, end - start - 4));
}

struct Step {
  std::string Command;     // as the document has it; run with bash -c
  std::string Input = "";  // the standard input
  int ExitCode = 0;
  bool Letters = true;       // the output is shown as the reading filter shows it
  bool Whole = true;         // the shown text is all of the output, else a part of it
  std::string ShownAfter{};  // README: the block after this text shows the output
  std::string Expected{};    // output the document describes in words
  bool SetUp = false;        // not a document's command: a step that prepares the next
};

struct MadeFile {
  std::string Name;
  int CrLfLines;  // -1: any
};

struct Example {
  const char* Name;
  const char* Document;
  std::vector<Step> Steps;
  std::vector<MadeFile> Made;
  std::vector<std::string> Absent{};
  int Runs = 1;  // the steps run again in the same folder, to show them repeatable
};

int CrLfLines(const std::string& bytes) {
  int lines = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
    ++lines;
  return lines;
}

RunOptions In2026(const TempDir& dir) {
  RunOptions options;
  options.WorkDir = dir.Path();
  options.FakedClock = "@2026-06-01 12:00:00";
  return options;
}

std::string Readable(const std::string& bytes, const TempDir& dir) {
  return AsShown(RunProgram("bash", {"-c", ReadingFilter}, bytes, In2026(dir)).Stdout);
}

// A folder as a reader's: the programs where the README and the pages call them, the samples.
void PrepareFolder(const TempDir& dir) {
  namespace fs = std::filesystem;
  fs::create_directory(dir.File("build"));
  fs::create_directory(dir.File("bin"));
  for (const char* folder : {"build", "bin"}) {
    fs::create_symlink(SCHOOLGEN_PATH, dir.File(folder) + "/schoolgen");
    fs::create_symlink(SCHOOLDB_PATH, dir.File(folder) + "/schooldb");
  }
  fs::create_directory_symlink(fs::absolute(SourceDir + "/samples"), dir.File("samples"));
}

// The entry of a school (no database, so at the keyboard): one student typed as at a terminal,
// whose letters are code page 852's own (ő 0x8B, Á 0xB5), then two generated ones with ő and Á
// (students 6 and 11 of the stored file, ő 0x93 and Á 0x8F).
std::string MixedLettersEntry() {
  std::vector<std::string> stored = Lines(ReadFileBytes(Fixtures + "/school40.dat"));
  auto line = [&](size_t number) {
    return stored[number - 1].substr(0, stored[number - 1].size() - 1);
  };
  return "3\nK\x8B \xB5gnes\n29001011234\n" + line(12) + "\n" + line(13) + "\n" + line(22) + "\n" +
         line(23) + "\n";
}

const Example Examples[] = {
    {"README: the first try",
     "README.md",
     {{"build/schooldb samples/iskola.dat", "", 0, true, false, "", "Legid"}},
     {}},
    {"README: using them, with no terminal",
     "README.md",
     {{"build/schoolgen", "adat\n5\n", 0, true, false, "after typing `adat` and `5`:"},
      {"build/schooldb", "1\nKiss Anna\n28001010001\n", 0, true, false, "",
       "Kiss Anna (28001010001)  46"},
      {"build/schooldb adat.dat", "", 0, true, false, "",
       "Legidősb fiú: Pintér Sándor (12402252873)"},
      {"build/schooldb '' jelentes.txt <adat.dat", "", 0, true, false, "",
       "Magyar József (18801051435)  38"},
      {"build/schooldb --help", "", 0, false, false, "", "Usage: schooldb [DATABASE [REPORT]]"},
      {"build/schooldb adat.dat jelentes.txt", "", 0, true, false, "always on the screen:"},
      {"tr '\\223\\217' '\\213\\265' <jelentes.txt | iconv -f CP852 -t UTF-8", "", 0, false, true,
       "shows it (see \"Letters\"):"},
      {"schooldb >results.txt", "1\nKiss Anna\n28001010001\n", 0, true, true, "", ""}},
     {{"adat.dat", 11}, {"jelentes.txt", 20}, {"results.txt", 13}}},
    {"README: batch use, twice",
     "README.md",
     {{"rm -f adat.dat; printf 'adat\\n3\\n' | setsid -w build/schoolgen >/dev/null"},
      {"setsid -w build/schooldb adat.dat jelentes.txt </dev/null", "", 0, true, false, "",
       "Iskola\n                           Nagy Ferencné (22604053722) 100"}},
     {{"adat.dat", 7}, {"jelentes.txt", 16}},
     {"3.dat"},
     2},
    {"README: the generator run twice without the rm",
     "README.md",
     {{"printf 'adat\\n3\\n' | setsid -w build/schoolgen", "", 0, true, false, "", "Magyar Ferenc"},
      {"printf 'adat\\n3\\n' | setsid -w build/schoolgen", "", 100, true, false, "",
       "Ilyen file már van.\nAlapadat file neve (*.dat):3\nElemszám:Runtime error 100 at "}},
     {{"adat.dat", 7}, {"3.dat", 0}}},
    {"README: reading generated and typed letters",
     "README.md",
     {{"setsid -w build/schooldb nincs.dat jelentes.txt", MixedLettersEntry(), 0, true, false, "",
       "", true},
      {"tr '\\223\\217' '\\213\\265' <jelentes.txt | iconv -f CP852 -t UTF-8", "", 0, false, false,
       "",
       "                                     Lányok\n"
       "                                Kő Ágnes (29001011234)  36\n"
       "                            Soós Dezsőné (27610225574)  50\n"
       "                            Katona Ágnes (25903052681)  67\n"
       "                                      Fiúk\n\n"
       "Legidősb lány: Katona Ágnes (25903052681)\n  Kora:67\n\n"
       "Legidősb fiú: nincs"}},
     {{"jelentes.txt", 15}}},
    {"README: everyday tasks with a school of 30",
     "README.md",
     {{"rm -f adat.dat; printf 'adat\\n30\\n' | setsid -w build/schoolgen >/dev/null", "", 0, true,
       true, "", "", true},
      {"setsid -w build/schooldb adat.dat jelentes.txt </dev/null >iskola.txt"},
      {"grep -c '(' iskola.txt", "", 0, false, true, "", "30", true},
      {"tr '\\223\\217' '\\213\\265' <adat.dat | iconv -f CP852 -t UTF-8 | tr -d '\\r' | tail -n "
       "+2 "
       "| paste -d';' - - >adat.csv"},
      {"head -n 2 adat.csv; wc -l <adat.csv", "", 0, false, true, "",
       "Nagy Ferencné;22604053722\nBalogh Gyulané;28004283679\n30", true},
      {"tr '\\223\\217' '\\213\\265' <jelentes.txt | iconv -f CP852 -t UTF-8 | tr -d '\\r' | fold "
       "-s "
       "-w 80 >jelentes-80.txt"},
      {"awk 'length > 80' jelentes-80.txt; grep -c 'Személyi' jelentes-80.txt", "", 0, false, true,
       "", "30", true},
      {"grep 'Pintér' adat.dat", "", 1, false},
      {"tr '\\223\\217' '\\213\\265' <adat.dat | iconv -f CP852 -t UTF-8 | tr -d '\\r' | grep -A1 "
       "'Pintér'",
       "", 0, false, true, "", "Pintér Sándor\n12402252873\n--\nPintér Sándor\n15205198743"},
      {"tr '\\223\\217' '\\213\\265' <jelentes.txt | iconv -f CP852 -t ISO-8859-2 | tr -d '\\r'",
       "", 0, false, false, "", "Legid\xF5sb l\xE1ny: "}},
     {{"adat.dat", 61}, {"adat.csv", 0}, {"jelentes-80.txt", 0}}},
    {"schoolgen(1): with no terminal, run twice",
     "man/schoolgen.1",
     {{"printf 'adat\\n3\\n' | setsid -w schoolgen >/dev/null"},
      {"printf 'adat\\n3\\n' | setsid -w schoolgen >/dev/null", "", 100}},
     {{"adat.dat", 7}, {"3.dat", 0}}},
    {"schoolgen(1): the session of EXAMPLES",
     "man/schoolgen.1",
     {{"rm -f adat.dat"},
      {"printf 'adat\\n3\\n' | setsid -w schoolgen | tail -n 3"},
      {"setsid -w schooldb adat.dat jelentes.txt </dev/null >/dev/null"},
      {"tail -n 5 jelentes.txt"},
      {"tr '\\223\\217' '\\213\\265' <adat.dat | iconv -f CP852 -t UTF-8 | tr -d '\\r' | head -n 3",
       "", 0, false}},
     {{"adat.dat", 7}, {"jelentes.txt", 16}},
     {"3.dat"},
     2},
    {"schooldb(1): with no terminal",
     "man/schooldb.1",
     {{"printf 'adat\\n3\\n' | setsid -w schoolgen >/dev/null", "", 0, true, true, "", "", true},
      {"setsid -w schooldb adat.dat jelentes.txt </dev/null", "", 0, true, false, "",
       "Magyar Ferenc (18704053295)  39"}},
     {{"jelentes.txt", 16}}},
    {"schooldb(1): the session of EXAMPLES",
     "man/schooldb.1",
     {{"rm -f adat.dat"},
      {"printf 'adat\\n3\\n' | setsid -w schoolgen >/dev/null"},
      {"setsid -w schooldb adat.dat jelentes.txt </dev/null >/dev/null"},
      {"tail -n 11 jelentes.txt"},
      {"tr '\\223\\217' '\\213\\265' <jelentes.txt | iconv -f CP852 -t UTF-8 | tr -d '\\r' | grep "
       "Kora",
       "", 0, false}},
     {{"adat.dat", 7}, {"jelentes.txt", 16}},
     {"3.dat"},
     2},
};
}  // namespace

TEST(DocumentExamples, EachCommandStandsInItsDocumentAndDoesWhatItShows) {
  for (const Example& example : Examples) {
    SCOPED_TRACE(example.Name);
    const std::string document = DocumentText(example.Document);
    const bool page = std::string(example.Document).ends_with(".1");
    TempDir dir;
    PrepareFolder(dir);
    for (int run = 1; run <= example.Runs; ++run) {
      for (const Step& step : example.Steps) {
        SCOPED_TRACE("run " + std::to_string(run) + ": " + step.Command);
        if (!step.SetUp) {
          bool stands = page ? document.find("\n$ " + step.Command + "\n") != std::string::npos ||
                                   document.find("\n" + step.Command + "\n") != std::string::npos
                             : document.find(step.Command) != std::string::npos;
          EXPECT_TRUE(stands) << "the command is not in " << example.Document;
        }
        ProgramRun result = RunProgram("bash", {"-c", "PATH=\"$PWD/bin:$PATH\"; " + step.Command},
                                       step.Input, In2026(dir));
        ASSERT_FALSE(result.TimedOut);
        EXPECT_EQ(result.ExitCode, step.ExitCode);
        std::string shown;
        if (page && !step.SetUp) shown = ShownInPage(document, step.Command);
        if (!step.ShownAfter.empty()) shown = ShownInReadme(document, step.ShownAfter);
        if (!step.Expected.empty()) shown = AsShown(step.Expected);
        std::string output = step.Letters ? Readable(result.Stdout, dir) : AsShown(result.Stdout);
        if (step.Whole) {
          EXPECT_EQ(output, shown);
        } else {
          EXPECT_NE(output.find(shown.substr(0, shown.size() - 1)), std::string::npos)
              << "not in the output:\n"
              << shown << "output:\n"
              << output;
        }
      }
    }
    for (const MadeFile& made : example.Made) {
      ASSERT_EQ(access(dir.File(made.Name).c_str(), F_OK), 0) << made.Name << " not made";
      if (made.CrLfLines >= 0) {
        EXPECT_EQ(CrLfLines(ReadFileBytes(dir.File(made.Name))), made.CrLfLines) << made.Name;
      }
    }
    for (const std::string& name : example.Absent) {
      EXPECT_NE(access(dir.File(name).c_str(), F_OK), 0) << name << " made";
    }
  }
}

// The README's reading recipe gives the lines a Linux tool reads: no CR left at their ends.
TEST(DocumentExamples, TheReadingRecipeGivesLinuxLines) {
  const std::string recipe =
      "tr '\\223\\217' '\\213\\265' <jelentes.txt | iconv -f CP852 -t UTF-8 | tr -d '\\r'";
  EXPECT_NE(DocumentText("README.md").find("\n    " + recipe + "\n"), std::string::npos);
  TempDir dir;
  WriteFileBytes(dir.File("jelentes.txt"), ReadFileBytes(Fixtures + "/school5.report"));
  ProgramRun result = RunProgram("bash", {"-c", recipe}, "", In2026(dir));
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.Stdout.find("Legidősb lány: "), std::string::npos) << result.Stdout;
  EXPECT_EQ(result.Stdout.find('\r'), std::string::npos);
}

// The README's background job of a script: started by a shell with no job control, it keeps
// SIGINT ignored, so of a SIGINT and then a SIGTERM sent at once only the SIGTERM ends it (143),
// where a SIGINT acted on would come first (255). Sent once its own handlers are in place.
TEST(DocumentExamples, AScriptsBackgroundJobKeepsSigintIgnoredAndEndsOnSigterm) {
  const std::string job = "setsid -w schoolgen </dev/zero >/dev/null &";
  EXPECT_NE(DocumentText("README.md").find("(`" + job + "` in a shell with no job control)"),
            std::string::npos);
  const std::string script =
      "PATH=\"$PWD/bin:$PATH\"; " + job +
      " pid=$!\n"
      "caught() { case $(readlink /proc/$pid/exe) in */schoolgen) ;; *) return 1 ;; esac\n"
      "  mask=$(awk '$1 == \"SigCgt:\" { print $2 }' /proc/$pid/status)\n"
      "  (( 0x$mask & 0x4000 )); }\n"
      "for _ in $(seq 2000); do caught && break; sleep 0.01; done\n"
      "caught || { echo 'no handler of SIGTERM in place'; exit 1; }\n"
      "kill -INT $pid; kill -TERM $pid; wait $pid; echo $?\n";
  TempDir dir;
  PrepareFolder(dir);
  RunOptions options;
  options.WorkDir = dir.Path();
  ProgramRun result = RunProgram("bash", {"-c", script}, "", options);
  ASSERT_FALSE(result.TimedOut);
  EXPECT_EQ(result.Stdout, "143\n");
}
