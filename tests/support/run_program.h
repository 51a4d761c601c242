// The tests' one launcher of the built programs: standard input as bytes through a pipe or from
// a file, the standard output read through a pipe or put in a file, in a new session with no
// terminal (so /dev/tty cannot be opened) or in the test's own, under a faked clock or not.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ProgramRun {
  int ExitCode = -1;      // the exit code, or 128 + the signal that ended it
  std::string Stdout;     // every byte written to the standard output
  bool TimedOut = false;  // killed after the time limit
};

struct RunOptions {
  std::string WorkDir;              // empty: the current directory
  std::vector<std::string> Env;     // extra NAME=VALUE entries
  std::vector<std::string> Prefix;  // a command put in front, such as prlimit and its limits
  double TimeoutSeconds = 30;       // for RunProgram
  // libfaketime's FAKETIME for the program ("@2001-06-01 12:00:00": the clock starts there and
  // runs; "-86400": a day behind). The library is preloaded without the faketime command, whose
  // shared memory and semaphore, named by its own process id, can meet another run's stale ones:
  // the run's are made for it alone and removed after it.
  std::string FakedClock;
  std::string InputFile;          // empty: a pipe the test writes (Send, EndInput)
  bool InputNonBlocking = false;  // the input pipe handed over non-blocking
  std::string OutputFile;         // empty: a pipe the test reads (AwaitText, Output)
  int OutputFlags = 0;            // added to the output file's open flags (O_NONBLOCK, say)
  bool NewSession = true;         // false: in the test's own session
};

// A program started with `options`, which the test can feed, read, signal and wait for; killed
// when the object goes if it has not ended.
class LaunchedProgram {
 public:
  LaunchedProgram(const std::string& program, const std::vector<std::string>& args,
                  const RunOptions& options = {});
  ~LaunchedProgram();
  LaunchedProgram(const LaunchedProgram&) = delete;
  LaunchedProgram& operator=(const LaunchedProgram&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal) const;
  // Writes every byte to the input pipe; false when the program no longer reads it.
  bool Send(std::string_view bytes);
  void EndInput();
  // Reads until `text` has come after what earlier calls found; false at the deadline or the
  // output's end.
  bool AwaitText(std::string_view text, double seconds);
  // What the output pipe gave so far.
  const std::string& Output() const { return output_; }
  // The exit code (128 + signal when killed) once the output pipe has ended and the program with
  // it, or -1 when it has not ended within the time.
  int Wait(double seconds);
  // Writes `input` to the input pipe while reading the output to its end, within `seconds`;
  // killed after them (TimedOut).
  ProgramRun Finish(std::string_view input, double seconds);

 private:
  class FakedClock;
  // Takes what the output pipe holds next, waiting for `input` to take bytes meanwhile; false
  // at the deadline or the output's end.
  bool ReadMore(double deadline);
  pid_t pid_ = -1;
  int input_ = -1;
  int outputPipe_ = -1;
  std::string output_;
  size_t found_ = 0;
  std::unique_ptr<FakedClock> clock_;
};

// What stands in a run's closing line "Runtime error NNN at SSSS:OOOO." CR LF.
struct ErrorLine {
  bool Present = false;
  int Code = -1;
  std::string Location;  // "SSSS:OOOO"
};
// The closing line, which must be the last bytes of the standard output.
ErrorLine ClosingErrorLine(const std::string& out);

// Seconds on the monotonic clock, for deadlines.
double Now();
// An argument vector for exec over `texts`, which must outlive it.
std::vector<char*> Pointers(std::vector<std::string>& texts);

// A whole run with no terminal: `input` through a pipe, the standard output collected.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      std::string_view input, const RunOptions& options = {});

// A fresh temporary directory, removed with its content when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
