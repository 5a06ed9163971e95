// A number of a run's options: its value and the word it was read from, which a refusal quotes
// ("Bad multiplicity \"2x\": ..."). The programs read the word from their command line as a
// leading decimal integer; a caller with the number itself (the module) gives its decimal word.
#pragma once

#include <string>

#include "textio/numreader.h"

namespace textio {

struct NumberArg {
  int value = 0;
  std::string word;
};

inline NumberArg numberarg(const char* word) { return {leadinginteger(word), word}; }
inline NumberArg numberarg(int value) { return {value, std::to_string(value)}; }

}  // namespace textio
