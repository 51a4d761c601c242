// Every signal the programs react to, in one table (signals.cpp): whether it is caught, ignored
// or left alone, and what the end of the run does for it. Handlers only record flags, advance the
// tick, or, for a signal that ends the process, put the terminal back and die of it. The platform
// never acts on the flags: the run-time support takes them at its check points.
#pragma once

#include <csignal>
#include <cstdint>

extern volatile sig_atomic_t BreakPending;
extern volatile sig_atomic_t TerminatePending;  // the signal number of SIGTERM or SIGHUP

// The run's own reactions: SIGINT, SIGTERM and SIGHUP caught with no automatic restart, so that a
// blocking call returns and reports Interrupted, unless the parent left them ignored; SIGPIPE and
// SIGXFSZ ignored, so that a refused write is an error code. They stay so at the end of the run.
// Every signal of the table is then unblocked, whatever mask the run inherited.
void InstallSignalHandlers();

inline bool SignalPending() {
  return BreakPending != 0 || TerminatePending != 0;
}
// Adds the signals that end the run (SIGINT, SIGTERM, SIGHUP) to `set`: a wait blocks them
// and lets them in only inside itself, so that one coming just before it cannot be missed.
void AddEndingSignals(sigset_t& set);
// A terminal that hung up without its SIGHUP reaching the run (which goes to the session's
// leader alone) ends it as that signal would; a termination already pending stays first.
void NoteHangUp();
// Whether a break or termination has been taken: the run is ending on a signal.
extern bool EndingOnSignal;
// Fetch and clear.
bool TakeBreak();
int TakeTermination();

// The tick's signal (SIGALRM), sent by the machine's interval timer to the program's own thread,
// so that the count moves whatever the scheduling. Caught with automatic restart, so that it cuts
// no read or write short; `advance` gets the ticks that passed (more than 1 after a late
// delivery). It stays caught at the end of the run. A timer of the program's own marks it SI_TIMER
// with TickSignalValue; the process's interval timer, where it is the clock, SI_KERNEL. Any other
// SIGALRM (an alarm inherited across exec, one sent by anyone) ends the process as its default
// action would, the terminal put back first: exit 142.
constexpr int TickSignal = SIGALRM;
constexpr int TickSignalValue = 0x5449434B;
bool CatchTickSignal(void (*advance)(uint32_t ticks));
// The process's interval timer is now the clock: its SI_KERNEL is the tick.
void TickSignalFromIntervalTimer();
// Ends the process as an alarm of someone else's would: for an inherited alarm that the
// interval timer took over, when its time runs out. Async-signal-safe.
void EndAsForeignAlarm();

// The terminal's reactions, while it is in the program's hands: every signal that would end the
// process runs `putBack` (async-signal-safe) and then ends it as it would have; a stop request
// runs `putBack`, stops, and on going on is recorded for TakeContinued, as is SIGCONT after a
// stop that could not be caught; a resize is recorded for TakeResized. A signal that someone else
// already handles (a sanitizer) or that was ignored at start is left as it is. The undo, run at
// the end of the run after the terminal is put back, gives every one its earlier action.
void CatchTerminalSignals(void (*putBack)());
bool TakeResized();
bool TakeContinued();
// Stops the process as the terminal stops a background job that sets it (SIGTTOU), and returns
// once it goes on. Where no stop can hold it (that signal ignored or blocked, or a process group
// that is orphaned, whose stops the system discards) it sleeps instead, at most `limitMs`, until
// an ending signal or SIGCONT comes; it never uses the processor to wait.
void WaitAsBackgroundJob(int limitMs);
// Whether the parent left SIGHUP ignored (nohup): a hang-up then ends no run by itself.
bool HangUpIgnored();
