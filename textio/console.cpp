/*
 * Hands out the run context's own console, not a copy.
 */
#include "textio/console.h"

#include "program/runcontext.h"

namespace textio {

Console& console() { return thisrun().console; }

}  // namespace textio
