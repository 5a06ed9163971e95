// How a program's main ends a run: the console written out, and for a failed run its message
// after the transcript so far, on the stream the program has always used. The libraries only
// throw; these print, and main returns the status they give.
#pragma once

#include "program/runerror.h"

namespace textio {

// Each works on the run the calling thread works for (program/runcontext.h): a main binds its
// run's context before startprogram and keeps it bound to the end.

// Before the run: the signals as signals.h says (a closed pipe or a file-size limit is a write
// that fails with its reason; an interrupt removes the unfinished data files); a runtime that
// gives up on its own (the threading library out of memory) ends the run as a failed
// allocation and leaves no data file behind.
void startprogram();

// After a complete run: status, or -1 once "Could not write standard output: <reason>" is on
// standard error when standard output could not be written.
int endprogram(int status);

// After a failed run, whose data files their owners have removed while it unwound: the
// progress line erased, the transcript written out (its own failure reported first), then the
// message; returns the run's status.
int endprogram(const RunError& e);

}  // namespace textio
