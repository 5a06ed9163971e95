// The scaling mask files, read by gridcasc's and linecasc's readers, with two differences that
// suit a program whose standard output may carry its data: a file that cannot be opened is
// named on standard error, and a mask holding an infinity or a nan is refused (no eigenproblem
// means anything then). Both end the run with status -1; a malformed file ends it as it ends
// gridcasc's (2-D) or linecasc's (1-D).
#pragma once

#include "phiatint/mask/latticemask.h"

namespace phiatint {

// The 2-D mask, with M = 2I.
LatticeMask readscalingmask(const char* path, int r);

// The 1-D mask with the dilation d.
LatticeMask readlinemask(const char* path, int r, int d);

}  // namespace phiatint
