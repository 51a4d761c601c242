#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/signals.h"
#include "platform/undo.h"
#include "platform/write_all.h"

// The terminal description's key strings; its capability macros are not wanted here.
#include <term.h>
#undef columns
#undef lines

namespace {
constexpr int MaxStateLength = 96;
// Bytes of the terminal's own state, built at start so that a signal's handler only writes them.
struct StateBytes {
  char Bytes[MaxStateLength];
  int Length;
};

// The terminal's one record.
struct TTerminal {
  int Fd;
  termios SavedMode;  // as found, put back at the end of the run
  termios RawMode;    // set again after a stop
  bool ModeChanged;
  // Its output refused: it hung up, or the run ended before the job ever had it.
  bool Refused;
  // Bytes that the line discipline took in before raw mode: Enter among them was made LF.
  int TypedAheadLeft;
  bool ScreenChanged;  // the terminal's own state was changed: the restore bytes are owed
  bool DescriptionLoaded;
  StateBytes Restore;  // what puts the terminal's own state back
  StateBytes Setup;    // what set it up, sent again when the program goes on after a stop
};
TTerminal Terminal = {-1, {}, {}, false, false, 0, false, false, {}, {}};

// A capability the description lacks comes as no bytes at all (and no pointer to copy from).
// What does not fit is left out.
bool AppendState(StateBytes& to, std::string_view bytes) {
  if (bytes.empty()) return false;
  if (to.Length + static_cast<int>(bytes.size()) > MaxStateLength) return false;
  std::memcpy(to.Bytes + to.Length, bytes.data(), bytes.size());
  to.Length += static_cast<int>(bytes.size());
  return true;
}

std::string_view Written(const StateBytes& state) {
  return {state.Bytes, static_cast<size_t>(state.Length)};
}

// The terminal's description, for the capabilities that the console asks for.
void LoadTerminalDescription() {
  int error = 0;
  Terminal.DescriptionLoaded = setupterm(nullptr, Terminal.Fd, &error) == 0;
}

void WriteRaw(std::string_view bytes) {
  if (!Terminal.Refused) WriteAll(Terminal.Fd, bytes);
}

// Only async-signal-safe calls: the signal table runs it before a signal ends or stops the
// process.
void PutTerminalBackNow() {
  if (Terminal.Refused || !TerminalInForeground()) return;
  if (Terminal.ScreenChanged) WriteWithoutWaiting(Terminal.Fd, Written(Terminal.Restore));
  if (Terminal.ModeChanged) tcsetattr(Terminal.Fd, TCSANOW, &Terminal.SavedMode);
}

// After the output drains; a signal (a resize) during the drain must not leave the mode unset.
// A terminal that stopped reading never drains: once the run ends on a signal, at once.
void SetMode(const termios& mode) {
  while (tcsetattr(Terminal.Fd, RunEndingOnSignal() ? TCSANOW : TCSADRAIN, &mode) != 0 &&
         errno == EINTR) {
  }
}

// How often a job that no stop can hold looks whether the terminal is its own yet.
constexpr int ForegroundLookMs = 200;

// A job in the background never changes the terminal: it waits stopped, as the terminal would
// stop it, or asleep where no stop can hold it, until it is in the foreground. False when a
// signal is ending the run first, which then leaves the terminal as the shell has it, or when
// the terminal can no longer tell its foreground: it hung up, and its output is refused from now
// on, as a hung-up terminal's is; the run ends as on SIGHUP, unless that is ignored.
bool InForegroundOrEnding() {
  for (;;) {
    if (Terminal.Refused) return false;
    pid_t foreground = tcgetpgrp(Terminal.Fd);
    if (foreground == getpgrp()) return true;
    if (foreground < 0) {
      Terminal.Refused = true;
      if (!HangUpIgnored()) NoteHangUp();
      return false;
    }
    if (RunEndingOnSignal()) return false;
    WaitAsBackgroundJob(ForegroundLookMs);
  }
}

void RestoreMode() {
  if (!Terminal.ModeChanged || Terminal.Refused || !TerminalInForeground()) return;
  SetMode(Terminal.SavedMode);
  Terminal.ModeChanged = false;
}

void RestoreScreenState() {
  if (!Terminal.ScreenChanged || Terminal.Refused || !TerminalInForeground()) return;
  WriteRaw(Written(Terminal.Restore));
  Terminal.ScreenChanged = false;
}

// Counted once raw mode is on, so that no byte taken in by line mode is left out.
void CountTypedAhead() {
  int pending = 0;
  bool madeLineFeeds = (Terminal.SavedMode.c_iflag & (ICRNL | IGNCR)) == ICRNL;
  Terminal.TypedAheadLeft =
      madeLineFeeds && ioctl(Terminal.Fd, FIONREAD, &pending) == 0 ? pending : 0;
}

// Enter typed ahead came through line mode as LF; at a raw terminal it is CR, as Enter is.
void MendTypedAhead(char* bytes, int count) {
  for (int i = 0; i < count && Terminal.TypedAheadLeft > 0; ++i, --Terminal.TypedAheadLeft) {
    if (bytes[i] == '\n') bytes[i] = '\r';
  }
}

// Keys arrive byte by byte and unechoed; Enter as CR, Ctrl-J as LF. Ctrl-C still raises SIGINT,
// which is the break key, and Ctrl-Z SIGTSTP, which stops the program as any job.
void EnterRawMode() {
  termios raw = Terminal.SavedMode;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = 0x03;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = 0x1A;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  Terminal.RawMode = raw;
  // A run that ends before the terminal was ever its own leaves it wholly alone.
  if (!InForegroundOrEnding()) Terminal.Refused = true;
  Terminal.ModeChanged =
      !Terminal.Refused && tcsetattr(Terminal.Fd, TCSADRAIN, &Terminal.RawMode) == 0;
  if (Terminal.ModeChanged) CountTypedAhead();
  RegisterUndo(RestoreMode);
}

// Cursor addressing is what drawing the screen needs; a terminal without it (dumb, or one with
// no description at all) gets no escape sequence and is run as no terminal.
bool CanBeDriven() {
  if (!Terminal.DescriptionLoaded) return false;
  char* moveCursor = tigetstr("cup");
  return moveCursor != nullptr && moveCursor != reinterpret_cast<char*>(-1) && *moveCursor != 0;
}
}  // namespace

bool TerminalOpen() {
  // Non-blocking, so that no write can hold the run (this open is the program's own): the
  // writer waits for room itself, and gives up the wait when the run ends on a signal.
  Terminal.Fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (Terminal.Fd < 0) return false;
  if (tcgetattr(Terminal.Fd, &Terminal.SavedMode) != 0) {
    ::close(Terminal.Fd);
    Terminal.Fd = -1;
    return false;
  }
  LoadTerminalDescription();
  if (!CanBeDriven()) {
    if (cur_term != nullptr) del_curterm(cur_term);
    Terminal.DescriptionLoaded = false;
    ::close(Terminal.Fd);
    Terminal.Fd = -1;
    return false;
  }
  CatchTerminalSignals(PutTerminalBackNow);
  EnterRawMode();
  RegisterUndo(RestoreScreenState);
  return true;
}

std::string_view TerminalCapability(const char* name) {
  if (!Terminal.DescriptionLoaded) return {};
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return std::string_view(value);
}

void TerminalAddRestoreBytes(std::string_view bytes) {
  if (AppendState(Terminal.Restore, bytes)) Terminal.ScreenChanged = true;
}

void TerminalAddSetupBytes(std::string_view bytes) {
  if (AppendState(Terminal.Setup, bytes)) WriteRaw(bytes);
}

bool TerminalWrite(std::string_view bytes) {
  return !Terminal.Refused && WriteAll(Terminal.Fd, bytes) == 0;
}

// A read that fails or finds the end at a terminal means it hung up: no key can come any more,
// and the run ends as on the hang-up's own signal.
int TerminalRead(char* buffer, int capacity, int timeoutMs) {
  pollfd watch = {Terminal.Fd, POLLIN, 0};
  int ready = ::poll(&watch, 1, timeoutMs);
  if (ready < 0 && errno == EINTR) return 0;
  if (ready == 0) return 0;
  ssize_t got = ready < 0 ? -1 : ::read(Terminal.Fd, buffer, static_cast<size_t>(capacity));
  if (got > 0) {
    MendTypedAhead(buffer, static_cast<int>(got));
    return static_cast<int>(got);
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  NoteHangUp();
  return 0;
}

void TerminalSize(int& rows, int& columns) {
  winsize size = {};
  if (ioctl(Terminal.Fd, TIOCGWINSZ, &size) != 0) size = {};
  rows = size.ws_row;
  columns = size.ws_col;
}

bool TerminalResized() {
  return TakeResized();
}

bool TerminalContinued() {
  if (!TakeContinued()) return false;
  if (!InForegroundOrEnding()) return false;
  if (Terminal.ModeChanged) {
    SetMode(Terminal.RawMode);
    CountTypedAhead();
  }
  if (Terminal.ScreenChanged) WriteRaw(Written(Terminal.Setup));
  return true;
}

// /dev/tty reports its own device number (5, 0) whichever terminal it leads to, so each
// terminal is asked for the device behind the node it was opened by.
bool IsThisTerminal(int fd) {
  unsigned int device = 0, ours = 0;
  return Terminal.Fd >= 0 && ioctl(fd, TIOCGDEV, &device) == 0 &&
         ioctl(Terminal.Fd, TIOCGDEV, &ours) == 0 && device == ours;
}

bool TerminalInForeground() {
  return tcgetpgrp(Terminal.Fd) == getpgrp();
}

bool TerminalIsStdout() {
  return IsThisTerminal(1);
}
