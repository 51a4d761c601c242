// A program driven through pipes, as a script answers it: each answer is written only once its
// prompt has come through, so a prompt still held in the program's buffer when it waits for the
// answer leaves both sides waiting until the deadline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/analyser_texts.h"
#include "support/run_program.h"

namespace {
struct Exchange {
  std::string Prompt;  // what must come through before the answer is written
  std::string Answer;
};

}  // namespace

TEST(DrivenThroughPipes, EachPromptComesBeforeItsAnswerIsRead) {
  struct Case {
    const char* Name;
    const char* Program;
    std::vector<std::string> Args;
    std::vector<Exchange> Exchanges;
  } cases[] = {
      {"schoolgen",
       SCHOOLGEN_PATH,
       {},
       {{"Alapadat file neve (*.dat):", "adat\n"}, {"Elemsz\xA0m:", "2\n"}}},
      {"schooldb, keyboard entry",
       SCHOOLDB_PATH,
       {},
       {{std::string(Report::CountPrompt), "1\n"},
        {std::string(Report::NamePrompt), "Kiss Anna\n"},
        {std::string(Report::IdPrompt), "28501011234\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    RunOptions options;
    options.WorkDir = dir.Path();
    LaunchedProgram program(c.Program, c.Args, options);
    for (const auto& exchange : c.Exchanges) {
      ASSERT_TRUE(program.AwaitText(exchange.Prompt, 30))
          << "no prompt \"" << exchange.Prompt
          << "\" before the answer; seen: " << program.Output();
      ASSERT_TRUE(program.Send(exchange.Answer));
    }
    program.EndInput();
    EXPECT_EQ(program.Wait(30), 0);
  }
}
