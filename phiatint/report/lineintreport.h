// The part of phiatint --1d's report on the values at the integers: the operator T there, its
// eigenvalue 1, the residual of the values, and the warnings of those findings (the sum's own
// warnings close the report of the mask, printlinereport).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "phiatint/values/integervalues.h"

namespace phiatint {

std::vector<std::string> lineintwarnings(const MaskSum& sum, const IntegerValues& ints);

void printlineintreport(std::FILE* out, const MaskSum& sum, const IntegerValues& ints);

}  // namespace phiatint
