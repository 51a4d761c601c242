// Raw writing to a descriptor: every byte, waiting when the descriptor asks to wait, stopping
// when the run is ending on a signal. What the bytes mean (glyphs, frames) is decided above.
#pragma once

#include <string_view>

// Hands every byte to `fd`, across partial writes and interruptions; 0, or IoCode::DiskWrite
// when the descriptor refuses them: an error, or a write that takes nothing (no progress is a
// refusal, never a reason to try again at once). A descriptor that asks to wait (EAGAIN) is
// waited for; a signal that is to end the run ends that wait, and from then on every wait of the
// end of the run shares one short limit, so that a reader that never comes holds nobody.
int WriteAll(int fd, std::string_view bytes);

// What `fd` takes at once, never waiting, also when it is a blocking pipe or terminal that its
// reader stopped reading; for a signal's handler (async-signal-safe) and the end of the run.
void WriteWithoutWaiting(int fd, std::string_view bytes);

// Whether output written to `fd` reaches a terminal. The one place that asks.
bool OutputIsTerminal(int fd);

// Whether a break or termination is pending or taken: the run is ending on a signal.
bool RunEndingOnSignal();
