// The report of an analysis, whole, as the program prints it and the Python module returns it:
// in two dimensions the mask, its sum, the operator at the integer points, the sum rules and
// the Sobolev exponent with the warnings (report.h); in one dimension the mask's report, the
// Hölder exponent and the findings at the integers (lineintreport.h).
#pragma once

#include <string>

#include "phiatint/analysis.h"

namespace phiatint {

std::string reporttext(const Analysis& a);

}  // namespace phiatint
