// A program driven through pipes, as a script answers it: each answer is written only once its
// prompt has come through, so a prompt still held in the program's buffer when it waits for the
// answer leaves both sides waiting until the deadline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/analyser_texts.h"
#include "support/run_program.h"

extern char** environ;

namespace {
struct Exchange {
  std::string Prompt;  // what must come through before the answer is written
  std::string Answer;
};

// The program with its standard input and output pipes of this test's, in a session of its own.
class DrivenProgram {
 public:
  DrivenProgram(const std::string& program, const std::vector<std::string>& args,
                const std::string& workDir) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers = Pointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawnattr_t attributes;
    InitNoTerminalSpawn(attributes);
    int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, &attributes, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (spawned != 0) throw std::runtime_error("spawn " + program);
  }
  ~DrivenProgram() {
    if (input_ >= 0) close(input_);
    close(output_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  DrivenProgram(const DrivenProgram&) = delete;
  DrivenProgram& operator=(const DrivenProgram&) = delete;

  // Reads until `text` has come after what earlier calls found; false at the deadline or the
  // output's end.
  bool AwaitText(const std::string& text, double seconds) {
    double deadline = Now() + seconds;
    for (;;) {
      size_t at = seen_.find(text, from_);
      if (at != std::string::npos) {
        from_ = at + text.size();
        return true;
      }
      if (!ReadMore(deadline)) return false;
    }
  }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void EndInput() {
    close(input_);
    input_ = -1;
  }
  // The exit code once the output has ended and the program with it, or -1 at the deadline.
  int AwaitEnd(double seconds) {
    double deadline = Now() + seconds;
    while (ReadMore(deadline)) {
    }
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Now() > deadline) return -1;
      timespec pause = {0, 5000000};
      nanosleep(&pause, nullptr);
    }
  }
  const std::string& Seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string seen_;
  size_t from_ = 0;

  // Takes what the output holds next; false at the deadline or the output's end.
  bool ReadMore(double deadline) {
    for (;;) {
      int left = static_cast<int>((deadline - Now()) * 1000);
      if (left <= 0) return false;
      pollfd watch = {output_, POLLIN, 0};
      if (poll(&watch, 1, left) <= 0) continue;
      char bytes[4096];
      ssize_t got = read(output_, bytes, sizeof bytes);
      if (got <= 0) return false;
      seen_.append(bytes, static_cast<size_t>(got));
      return true;
    }
  }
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
    DrivenProgram program(c.Program, c.Args, dir.Path());
    for (const auto& exchange : c.Exchanges) {
      ASSERT_TRUE(program.AwaitText(exchange.Prompt, 30))
          << "no prompt \"" << exchange.Prompt << "\" before the answer; seen: " << program.Seen();
      program.Send(exchange.Answer);
    }
    program.EndInput();
    EXPECT_EQ(program.AwaitEnd(30), 0);
  }
}
