// What every fuzz target shares: a failed run is a textio::RunError caught here, each process
// works in a scratch directory with a data/ folder, standard output goes nowhere, and the
// memory a run may book is small so that every input runs in milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "program/runcontext.h"
#include "program/runerror.h"

// Once per process: scratch directory, data/, silent standard output, one thread.
void setupharness();

// Splits the input into up to count parts at NUL bytes (the last part takes the rest).
std::vector<std::string> splitinput(const std::uint8_t* data, std::size_t size, std::size_t count);

void writescratch(const char* name, const std::string& text);

// Calls run(argc, argv, context) with the words, in a context of its own with the harness's
// memory cap; the status of a complete run, or of the RunError (a failed allocation as
// memoryfailure()) that ended it.
int callrun(int (*run)(int, char**, textio::RunContext&), std::vector<std::string> words);
// The same under a cap of its own.
int callrun(int (*run)(int, char**, textio::RunContext&), std::vector<std::string> words, double cap);
