// Runs a built program with no terminal (in a new session, so /dev/tty cannot be opened) and
// collects its standard output and exit code.
#pragma once

#include <spawn.h>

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
  std::vector<std::string> Prefix;  // a command put in front, such as faketime and its date
  double TimeoutSeconds = 30;
  // libfaketime's FAKETIME for the program ("@2001-06-01 12:00:00": the clock starts there and
  // runs; "-86400": a day behind). The library is preloaded without the faketime command, whose
  // shared memory and semaphore, named by its own process id, can meet another run's stale ones:
  // the run's are made for it alone and removed after it.
  std::string FakedClock;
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
// An argument vector for posix_spawn over `texts`, which must outlive it.
std::vector<char*> Pointers(std::vector<std::string>& texts);

// Spawn attributes of a run with no terminal: a new session, no signal blocked or ignored.
void InitNoTerminalSpawn(posix_spawnattr_t& attributes);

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
