// The one way a program ends before its run is complete: the data files still open are
// discarded (they are incomplete), standard output is flushed (so the transcript so far
// precedes any message) and the process exits with the status.
#pragma once

#include <string>

[[noreturn]] void endrun(int status);

// The message, as given, on standard error after the flushed transcript; then endrun.
[[noreturn]] void failrun(int status, const std::string& message);
// The same without allocating: for the allocation failure itself.
[[noreturn]] void failrun(int status, const char* message);

// Runs a program's run sequence; a failed allocation anywhere in it, the standard library's
// included, ends the run with "Could not allocate memery!" and status 1.
int guardedrun(int (*run)(int, char**), int argc, char** argv);
