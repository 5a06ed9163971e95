// The scaling mask file, read by gridcasc's reader, with two differences that suit a program
// whose standard output may carry its data: a file that cannot be opened is named on standard
// error, and a mask holding an infinity or a nan is refused (no eigenproblem means anything
// then). Both end the run with status -1; a malformed file ends it as it ends gridcasc's.
#pragma once

#include "phiatint/mask/libnames.h"

namespace phiatint {

GridStack readscalingmask(const char* path, int r, Support& s);

}  // namespace phiatint
