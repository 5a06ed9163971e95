// gridjet: the two-dimensional run of gridcasc with the unit start value always at the origin,
// line breaks in place of the mask echo, and framed output files.
#include "endrun.h"
#include "gridjetrun.h"

int main(int argc, char** argv) { return guardedrun(rungridjet, argc, argv); }
