// Where a long run may stop when its caller asks it to (a Python user's Ctrl-C during one call):
// between the blocks of a stream, the chunks of a team's work, the vertices of a growing
// polytope and the orders K of the Sobolev exponent. The run unwinds as from any failure, its
// bookings released and its unfinished files removed.
#pragma once

namespace textio {

// Thrown at an interruption point once the caller has asked the run to stop; not a RunError, as
// it reports no fault of the run.
struct Interrupted {};

// Throws Interrupted if this thread's run was asked to stop; on the caller's own thread, asks
// its pollinterrupt at most every 50 ms.
void interruptionpoint();

}  // namespace textio
