// The conventions of a command-line tool: `program --help` prints the usage text and the
// program's one-line description on standard output, `program --version` the project's
// version, both with status 0. Only a lone argument is taken: with any other argument count
// "--help" is an argument like any other (a file may carry that name), and the program's own
// usage handling answers a wrong count as it always has.
#pragma once

#include <optional>

namespace textio {

// usage: the program's usage text, without its last line break, as a wrong count prints it.
// The exit status when argv is `program --help` or `program --version` (0, or 255 when
// standard output cannot be written); nothing when the run is an ordinary one.
std::optional<int> answerconvention(const char* program, const char* usage, int argc, char** argv);

}  // namespace textio
