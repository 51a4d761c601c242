// The analyser's largest school at the keyboard entry's count prompt: 250 students are taken,
// 251 bring the prompt again at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/analyser_texts.h"
#include "support/run_program.h"

namespace {
using Report::CountPrompt;
using Report::StudentLine;
using Report::TitleLine;

std::string Answers(int students) {
  std::string typed;
  for (int row = 1; row <= students; ++row) {
    char id[24];
    std::snprintf(id, sizeof id, "2850101%04d", row);
    typed += "Diak " + std::to_string(row) + "\n" + id + "\n";
  }
  return typed;
}

// The rows of the whole-school screen, between its title and the results.
size_t WholeSchoolRows(const std::string& out) {
  size_t from = out.find(std::string(37, ' ') + "Iskola\r\n");
  size_t to = out.find("Eredm\x82ny\r\n");
  if (from == std::string::npos || to == std::string::npos || to < from) return 0;
  size_t rows = 0;
  for (size_t at = out.find(") ", from); at < to; at = out.find(") ", at + 1)) ++rows;
  return rows;
}
}  // namespace

TEST(StudentCountPrompt, TakesUpTo250AndAsksAgainAt251) {
  struct Case {
    const char* Typed;  // the count lines
    int Prompts;        // count prompts before the first student
    int Students;
  } cases[] = {{"250\n", 1, 250}, {"251\n1\n", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TempDir dir;
    RunOptions options;
    options.WorkDir = dir.Path();
    ProgramRun run = RunProgram(SCHOOLDB_PATH, {}, c.Typed + Answers(c.Students), options);
    EXPECT_EQ(run.ExitCode, 0);
    std::string prompts;
    for (int i = 0; i < c.Prompts; ++i) prompts += CountPrompt;
    EXPECT_TRUE(run.Stdout.starts_with(TitleLine() + prompts + StudentLine(1)));
    EXPECT_NE(run.Stdout.find(StudentLine(c.Students) + " Neve:"), std::string::npos);
    EXPECT_EQ(run.Stdout.find(StudentLine(c.Students + 1)), std::string::npos);
    EXPECT_EQ(WholeSchoolRows(run.Stdout), static_cast<size_t>(c.Students));
  }
}
