// Runs of the built programs under real faults: devices that refuse writes, file-size and
// open-file limits, an unprivileged user, small or read-only file systems, and signals.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/analyser_texts.h"
#include "support/run_program.h"

struct FaultLimits {
  long FileSizeBytes = -1;    // RLIMIT_FSIZE, through prlimit
  int OpenFiles = -1;         // RLIMIT_NOFILE, through prlimit
  bool Unprivileged = false;  // as nobody:nogroup, through setpriv
};

// The options of RunProgram for one run in `dir` under `limits`.
RunOptions FaultOptions(const TempDir& dir, const FaultLimits& limits = {});

// A copy of a program inside `dir`, so that an unprivileged user reaches it wherever the build
// tree lies; the directory is opened to everyone.
std::string ProgramCopyIn(const TempDir& dir, const std::string& program);

bool RunningAsRoot();

// A file system of its own mounted on `path` (a tmpfs of `bytes`, optionally read-only), taken
// down again when the object goes. Mounted() is false where mounting is not allowed.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& path, long bytes, bool readOnly = false);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// The options of a run in `workDir` reading the file `inputPath` and writing the file
// `outputPath` (opened with `outputFlags` added: O_NONBLOCK, say), for a test that signals it
// while it runs.
RunOptions ThroughFiles(const std::string& inputPath, const std::string& outputPath,
                        const std::string& workDir, int outputFlags = 0);

// Whether `path` names anything: the name itself, so a link that leads nowhere counts.
bool Exists(const std::string& path);

// Polls until the file at `path` holds at least `bytes`; false when the time runs out.
bool WaitForFileSize(const std::string& path, long bytes, double seconds);

// Polls until `pid` has read more than `bytes` in all (/proc's rchar), as a program caught in
// endless input soon has and its start-up never does; false when the time runs out.
bool WaitForBytesRead(pid_t pid, long bytes, double seconds);

// Polls until `pid` sleeps in an open of a named pipe that waits for its other end.
bool WaitForPipeOpen(pid_t pid, double seconds);

// The ways a run is asked to stop, and the exit code each one ends it with.
struct StopSignal {
  const char* Name;
  int Signal;
  int Code;
};
extern const StopSignal StopSignals[3];

// A well-formed database file of `count` students in CR LF lines.
std::string DatabaseOf(int count);

// The pause between two looks of a poll.
void SleepMs(int ms);

// The state letter of `pid` (/proc's stat: R running, S asleep, T stopped, Z ended but not yet
// taken in), '?' when it is gone.
char ProcessState(pid_t pid);

// Called in a process that the test forked: a test that dies (a runner's time-out kills it)
// leaves nothing running on, since each process of its own dies with its parent, an orphaned job
// with the test that took it in.
void DieWithParent();

// The processor time `pid` has used, in seconds (/proc's stat: user and system time).
double ProcessorSeconds(pid_t pid);

// What `pid` did over a stretch of wall time in which it should only wait.
struct WaitWatch {
  bool Asleep = false;   // it went to sleep within the time allowed
  double Processor = 0;  // seconds of processor time it used over the stretch
  double Wall = 0;       // seconds of wall time the stretch lasted
  bool UsedNoProcessor() const { return Asleep && Processor * 10 < Wall; }
};
// Polls until `pid` sleeps (for `seconds` at most), then measures its processor time over half a
// second: a wait uses almost none, a run that spins uses nearly all it is given.
WaitWatch WatchWaiting(pid_t pid, double seconds);

// A pseudo-terminal of the test's, 80 x 25, with the mode it was found in: the program gets
// the terminal's own end by its name, the test keeps the other.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  const std::string& Name() const { return name_; }
  // The test's end; -1 once closed.
  int Master() const { return master_; }
  // The terminal window goes away: the terminal hangs up.
  void CloseMaster();
  // Called in a process that the test forked: the test's end closed there, a session of its own
  // whose controlling terminal this is. Returns the descriptor of the terminal so opened.
  int TakeAsControllingTerminal() const;
  // Whether the terminal's mode is as it was found.
  bool ModeAsFound() const;

 private:
  std::string name_;
  int master_ = -1;
  int slave_ = -1;
  termios found_ = {};
};

// What a pseudo-terminal of the test's shows: everything read from its other end so far, read
// while that end is open.
class TerminalShown {
 public:
  explicit TerminalShown(const PseudoTerminal& terminal) : terminal_(terminal) {}
  // Polls until what was shown holds `text`, for `seconds` at most.
  bool WaitFor(const std::string& text, double seconds);
  // Everything shown so far.
  const std::string& All();
  // Takes in what is waiting to be read, without waiting, so that the terminal never fills.
  void Drain();

 private:
  const PseudoTerminal& terminal_;
  std::string shown_;
};
