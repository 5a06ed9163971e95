// How a run ends on input it cannot use: the console text so far stays, one line follows on
// standard error, and the status is -1.
#include <cstdio>
#include <cstdlib>

#include "program/runerror.h"
#include "linecasc/linecasc.h"

namespace linecasc {

void badinput(const std::string& text) { throw textio::RunError(-1, textio::Kind::input, text); }

}  // namespace linecasc
