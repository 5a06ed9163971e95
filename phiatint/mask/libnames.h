// The names of the 2-D and 1-D libraries (namespaces grid2d and linecasc) that phiatint's
// routines use, brought in once: the index box, the 2-D mask storage and the 1-D mask.
#pragma once

#include "grid2d/grid2d.h"
#include "linecasc/mask.h"

namespace phiatint {

using grid2d::Box;
using grid2d::GridStack;
using grid2d::Support;
using grid2d::maxmultiplicity;
using linecasc::Mask;

}  // namespace phiatint
