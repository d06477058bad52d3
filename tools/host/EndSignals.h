#pragma once

namespace Host {

// The signals that ask a run to end (SIGINT, SIGTERM, SIGHUP) end it through
// the run's own end: a thread of their own takes them and only notes the
// first, so that the run lets go of what it holds, closes the editor and
// removes its temporaries before it ends as that signal asks. SIGPIPE is
// ignored: a closed pipe is a write error of the run's.
namespace EndSignals {

// Before any other thread starts, whose signal masks it sets. A signal the
// parent left ignored (a background job's SIGINT, nohup's SIGHUP) stays
// ignored.
void Install();
// [any] The signal that asked the run to end; 0 while none did.
int GetPending();
// [any] "interrupted by SIGTERM" and the like, for the run's error.
const char* Describe(int iSignal);
// After the run's end: dies by the signal that asked for it, with that
// signal's default action, so that the parent sees it; else answers iStatus.
int Finish(int iStatus);

} // namespace EndSignals
} // namespace Host
