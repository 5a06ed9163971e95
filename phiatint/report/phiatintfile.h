// The PhiatInt file gridcasc and linecasc read their start values from. In two dimensions: the
// box (low x, high x, low y, high y), then one record "i j v_0 .. v_{r-1}" per integer point with
// a non-zero component, i and j the offsets from the box's low ends, then the terminator -1. In
// one dimension the same with the range "lo hi" and records "i v_0 .. v_{r-1}". Values are
// written with "%.17g", which reads back with "%lf" to the very same double; components that are
// zero are written as 0, and points whose components are all zero get no record.
#pragma once

#include <cstdio>
#include <string>

#include <Eigen/Core>

#include "phiatint/values/intoperator.h"

namespace phiatint {

// dims 1: pts holds the box [lo, hi] x [0, 0].
std::string phiatinttext(const IntPoints& pts, const Eigen::VectorXd& v, int dims);

// Writes the text to path, or to standard output when path is null. False when the file cannot
// be opened or a write fails; then a file at path is removed and why says what went wrong.
bool writephiatint(const char* path, const std::string& text, std::string& why);

}  // namespace phiatint
