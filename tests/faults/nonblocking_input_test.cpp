// A standard input handed over non-blocking (a pipe whose other end has not written yet) is
// waited for, as a blocking one would be, and never taken for the end of the input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "faults/fault_support.h"

namespace {
// Polls until `pid` sleeps in poll(2) or has ended; true for the sleep.
bool WaitForPoll(pid_t pid, double seconds) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int tries = static_cast<int>(seconds * 200); tries > 0; --tries) {
    long number = -1;
    if (std::sscanf(ReadFileBytes(path).c_str(), "%ld", &number) == 1 &&
        (number == SYS_poll || number == SYS_ppoll))
      return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}
}  // namespace

TEST(NonBlockingInput, AnEmptyPipeIsWaitedForNotTakenForItsEnd) {
  TempDir dir;
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(in[0], F_SETFL, O_NONBLOCK), 0);
  const std::string output = dir.File("screen.txt");
  int outputFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(outputFd, 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  posix_spawnattr_t attributes;
  InitNoTerminalSpawn(attributes);
  std::string program = SCHOOLDB_PATH;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(in[0]);
  close(outputFd);
  ASSERT_EQ(spawned, 0);

  bool waited = WaitForPoll(pid, 20);
  // A program that has already ended must not take this test with it.
  signal(SIGPIPE, SIG_IGN);
  const std::string typed = "1\r\nKis Anna\r\n29001011234\r\n";
  EXPECT_EQ(write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(waited) << "the program did not wait for its input";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFileBytes(output);
  EXPECT_NE(ReadFileBytes(output).find("Legid\x8Bsb l\xA0ny: Kis Anna"), std::string::npos);
}
