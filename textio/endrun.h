// The one way a program ends before its run is complete: standard output is flushed (so the
// transcript so far precedes any message) and the process exits with the status.
#pragma once

#include <string>

[[noreturn]] void endrun(int status);

// The message, as given, on standard error after the flushed transcript; then endrun.
[[noreturn]] void failrun(int status, const std::string& message);
