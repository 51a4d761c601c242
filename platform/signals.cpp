// The one table of signals, and the only code that sets a signal's action.
#include "platform/signals.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <initializer_list>

#include "platform/undo.h"

volatile sig_atomic_t BreakPending = 0;
volatile sig_atomic_t TerminatePending = 0;
bool EndingOnSignal = false;

namespace {
volatile sig_atomic_t ResizedPending = 0;
volatile sig_atomic_t ContinuedPending = 0;
// Counts every SIGCONT: a stop that the system discarded leaves it as it was.
volatile sig_atomic_t Continues = 0;
void (*TickSlot)(uint32_t ticks) = nullptr;
volatile sig_atomic_t TickFromIntervalTimer = 0;
void (*PutBackSlot)() = nullptr;

// The setup step that installs a signal's reaction.
enum class Step : uint8_t { Never, RunStart, TimerStart, TerminalOpen };
// Whether the step takes the signal over whatever action it has, or only where the parent did
// not leave it ignored, or only where nobody handles it yet.
enum class Taking : uint8_t { Always, UnlessIgnored, IfDefault };
enum class Reaction : uint8_t {
  LeftAlone,       // its default action, or what the parent set
  Ignored,         // so that a refused write is an error code, not the end
  Break,           // BreakPending
  Terminate,       // TerminatePending
  Tick,            // advances the tick count; from anyone but the timer, as PutBackAndEnd
  PutBackAndEnd,   // the terminal put back, then the signal's own default action
  PutBackAndStop,  // the terminal put back, stopped; the terminal set up again on going on
  Continued,       // ContinuedPending (also after SIGSTOP, which cannot be caught)
  Resized,         // ResizedPending
};
// What the end of the run does for it: keeps the reaction (the flags stay readable, the tick runs,
// a write to a closed pipe stays an error code), or puts back the earlier action once the
// terminal is put back.
enum class AtRunEnd : uint8_t { Keeps, PutsBack, Nothing };

constexpr int EveryRealTimeSignal = 0;  // SIGRTMIN to SIGRTMAX, known only at run time

struct SignalEntry {
  int Signal;
  Step By;
  Taking Take;
  Reaction What;
  AtRunEnd AtEnd;
};

// clang-format off
constexpr SignalEntry Table[] = {
    {SIGINT,    Step::RunStart,     Taking::UnlessIgnored, Reaction::Break,          AtRunEnd::Keeps},
    {SIGTERM,   Step::RunStart,     Taking::UnlessIgnored, Reaction::Terminate,      AtRunEnd::Keeps},
    {SIGHUP,    Step::RunStart,     Taking::UnlessIgnored, Reaction::Terminate,      AtRunEnd::Keeps},
    {SIGPIPE,   Step::RunStart,     Taking::Always,        Reaction::Ignored,        AtRunEnd::Keeps},
    {SIGXFSZ,   Step::RunStart,     Taking::Always,        Reaction::Ignored,        AtRunEnd::Keeps},
    {SIGALRM,   Step::TimerStart,   Taking::Always,        Reaction::Tick,           AtRunEnd::Keeps},
    {SIGTSTP,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndStop, AtRunEnd::PutsBack},
    {SIGCONT,   Step::TerminalOpen, Taking::Always,        Reaction::Continued,      AtRunEnd::PutsBack},
    {SIGWINCH,  Step::TerminalOpen, Taking::Always,        Reaction::Resized,        AtRunEnd::PutsBack},
    {SIGSEGV,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGABRT,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGBUS,    Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGFPE,    Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGQUIT,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGILL,    Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGTRAP,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGSYS,    Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGXCPU,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGUSR1,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGUSR2,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGVTALRM, Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGPROF,   Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGIO,     Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGSTKFLT, Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {SIGPWR,    Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    {EveryRealTimeSignal,
                Step::TerminalOpen, Taking::IfDefault,     Reaction::PutBackAndEnd,  AtRunEnd::PutsBack},
    // Cannot be caught: SIGKILL leaves the terminal as it is, SIGSTOP is met by SIGCONT above.
    {SIGKILL,   Step::Never,        Taking::Always,        Reaction::LeftAlone,      AtRunEnd::Nothing},
    {SIGSTOP,   Step::Never,        Taking::Always,        Reaction::LeftAlone,      AtRunEnd::Nothing},
    // Their default actions serve: ignored, or a stop only for a background job's terminal use.
    {SIGCHLD,   Step::Never,        Taking::Always,        Reaction::LeftAlone,      AtRunEnd::Nothing},
    {SIGURG,    Step::Never,        Taking::Always,        Reaction::LeftAlone,      AtRunEnd::Nothing},
    {SIGTTIN,   Step::Never,        Taking::Always,        Reaction::LeftAlone,      AtRunEnd::Nothing},
    {SIGTTOU,   Step::Never,        Taking::Always,        Reaction::LeftAlone,      AtRunEnd::Nothing},
};
// clang-format on

// The actions that the terminal's reactions replaced, put back by its undo.
struct sigaction SavedActions[NSIG];
bool PutBackAtEnd[NSIG];

bool SetAction(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return sigaction(signal, &action, nullptr) == 0;
}

void OnBreak(int) {
  BreakPending = 1;
}

void OnTerminate(int signal) {
  TerminatePending = signal;
}

void PutBackNow() {
  if (PutBackSlot != nullptr) PutBackSlot();
}

// Put the terminal back, then end of the same signal: raised again, it is delivered with its
// default action once this handler returns.
void OnEnding(int signal) {
  PutBackNow();
  SetAction(signal, SIG_DFL);
  raise(signal);
}

// From the machine's own timer the tick: SI_TIMER with the timer's own value, or SI_KERNEL once
// the process's interval timer is the clock. A late delivery counts the expirations it stood
// for. Anything else (an alarm inherited across exec, SIGALRM sent by anyone) ends the process
// as its default action would, the terminal put back first.
void OnTick(int signal, siginfo_t* info, void*) {
  bool ownTimer = info->si_code == SI_TIMER && info->si_value.sival_int == TickSignalValue;
  if (!ownTimer && !(info->si_code == SI_KERNEL && TickFromIntervalTimer)) {
    OnEnding(signal);
    return;
  }
  uint32_t ticks = 1;
  if (ownTimer && info->si_overrun > 0) ticks += static_cast<uint32_t>(info->si_overrun);
  if (TickSlot != nullptr) TickSlot(ticks);
}

// The default action of SIGTSTP, which stops the process unless its process group is
// orphaned (then nobody could continue it). Called from its handler, so it is unblocked first.
void StopByDefault() {
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction ours;
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// The shell gets the terminal as it was found; it is set up again at the first wait or draw
// after the program goes on.
void OnStop(int) {
  int savedErrno = errno;
  PutBackNow();
  StopByDefault();
  ContinuedPending = 1;
  errno = savedErrno;
}

void OnContinue(int) {
  ContinuedPending = 1;
  Continues = Continues + 1;
}

void OnResize(int) {
  ResizedPending = 1;
}

// A caught signal that must wake a blocking call (the break key, a termination, a resize during
// a key wait) does not restart it; the tick and a stop or continue cut nothing short.
struct sigaction ActionFor(Reaction reaction) {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  switch (reaction) {
    case Reaction::Ignored:
      action.sa_handler = SIG_IGN;
      break;
    case Reaction::Break:
      action.sa_handler = OnBreak;
      break;
    case Reaction::Terminate:
      action.sa_handler = OnTerminate;
      break;
    case Reaction::Tick:
      action.sa_sigaction = OnTick;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      break;
    case Reaction::PutBackAndEnd:
      action.sa_handler = OnEnding;
      break;
    case Reaction::PutBackAndStop:
      action.sa_handler = OnStop;
      action.sa_flags = SA_RESTART;
      break;
    case Reaction::Continued:
      action.sa_handler = OnContinue;
      action.sa_flags = SA_RESTART;
      break;
    case Reaction::Resized:
      action.sa_handler = OnResize;
      break;
    case Reaction::LeftAlone:
      action.sa_handler = SIG_DFL;
      break;
  }
  return action;
}

bool MayTake(Taking take, const struct sigaction& current) {
  switch (take) {
    case Taking::Always:
      return true;
    case Taking::UnlessIgnored:
      return current.sa_handler != SIG_IGN;
    case Taking::IfDefault:
      return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
  }
  return false;
}

bool Take(int signal, const SignalEntry& entry) {
  struct sigaction current = {};
  if (sigaction(signal, nullptr, &current) != 0 || !MayTake(entry.Take, current)) return false;
  struct sigaction action = ActionFor(entry.What);
  if (sigaction(signal, &action, &current) != 0) return false;
  if (entry.AtEnd == AtRunEnd::PutsBack) {
    SavedActions[signal] = current;
    PutBackAtEnd[signal] = true;
  }
  return true;
}

// Whether every signal of the step was taken (or left as the table allows).
bool Install(Step step) {
  bool all = true;
  for (const SignalEntry& entry : Table) {
    if (entry.By != step) continue;
    if (entry.Signal != EveryRealTimeSignal) {
      all = Take(entry.Signal, entry) && all;
      continue;
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Take(signal, entry);
  }
  return all;
}

// A mask inherited through exec would hold back the tick and every reaction above; the run lets
// them all through, as if it had started with none blocked.
void UnblockTableSignals() {
  sigset_t reacted;
  sigemptyset(&reacted);
  for (const SignalEntry& entry : Table) {
    if (entry.Signal != EveryRealTimeSignal) {
      sigaddset(&reacted, entry.Signal);
      continue;
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&reacted, signal);
  }
  sigprocmask(SIG_UNBLOCK, &reacted, nullptr);
}

void PutBackTerminalSignals() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (PutBackAtEnd[signal]) sigaction(signal, &SavedActions[signal], nullptr);
    PutBackAtEnd[signal] = false;
  }
}
}  // namespace

void InstallSignalHandlers() {
  Install(Step::RunStart);
  UnblockTableSignals();
}

void NoteHangUp() {
  if (TerminatePending == 0) TerminatePending = SIGHUP;
}

bool TakeBreak() {
  if (!BreakPending) return false;
  BreakPending = 0;
  EndingOnSignal = true;
  return true;
}

int TakeTermination() {
  int signal = TerminatePending;
  TerminatePending = 0;
  if (signal != 0) EndingOnSignal = true;
  return signal;
}

bool CatchTickSignal(void (*advance)(uint32_t ticks)) {
  TickSlot = advance;
  return Install(Step::TimerStart);
}

void TickSignalFromIntervalTimer() {
  TickFromIntervalTimer = 1;
}

void EndAsForeignAlarm() {
  OnEnding(TickSignal);
}

void CatchTerminalSignals(void (*putBack)()) {
  PutBackSlot = putBack;
  Install(Step::TerminalOpen);
  RegisterUndo(PutBackTerminalSignals);
}

bool TakeResized() {
  if (!ResizedPending) return false;
  ResizedPending = 0;
  return true;
}

bool TakeContinued() {
  if (!ContinuedPending) return false;
  ContinuedPending = 0;
  return true;
}

void WaitAsBackgroundJob(int limitMs) {
  struct sigaction current = {};
  sigset_t outside;
  sigaction(SIGTTOU, nullptr, &current);
  sigprocmask(SIG_BLOCK, nullptr, &outside);
  sig_atomic_t continues = Continues;
  if (current.sa_handler == SIG_DFL && !sigismember(&outside, SIGTTOU)) raise(SIGTTOU);
  if (Continues != continues) return;
  // The signals that end the wait are let in only inside it, so that one coming just before it
  // cannot be missed.
  sigset_t waking;
  sigemptyset(&waking);
  AddEndingSignals(waking);
  sigaddset(&waking, SIGCONT);
  sigprocmask(SIG_BLOCK, &waking, &outside);
  if (!SignalPending() && Continues == continues) {
    timespec limit = {limitMs / 1000, (limitMs % 1000) * 1000000L};
    ppoll(nullptr, 0, &limit, &outside);
  }
  sigprocmask(SIG_SETMASK, &outside, nullptr);
}

void AddEndingSignals(sigset_t& set) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
}

bool HangUpIgnored() {
  struct sigaction current = {};
  return sigaction(SIGHUP, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}
