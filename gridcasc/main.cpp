// gridcasc: the two-dimensional cascade of a refinable function vector with r x r matrix
// masks, then one wavelet step, written as plain-text grids under data/.
#include "endrun.h"
#include "gridcascrun.h"

int main(int argc, char** argv) { return guardedrun(rungridcasc, argc, argv); }
