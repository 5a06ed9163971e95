// The check of a scaling mask, printed as a short report: the sum of the mask and its
// eigenvalues, the eigenvalue 1 of the operator T at the integer points, the next eigenvalues
// of T and the sum rules their ladder shows, and a plain-words warning for every finding that
// makes the cascade unreliable (values/operatoreigenvalues.h says which eigenvalues the sum rules give T).
#pragma once

#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "phiatint/holder/holder.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/values/intvalues.h"
#include "phiatint/values/operatoreigenvalues.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/mask/sumrules.h"
#include "phiatint/sobolev/transition.h"

namespace phiatint {

// The findings that make the cascade unreliable, one sentence each.
std::vector<std::string> warnings(const MaskSum& sum, const Spectrum& eigs, const IntValues& values);

// The findings about the mask's sum alone: the warnings of the 1-D report.
std::vector<std::string> sumwarnings(const MaskSum& sum);

// The whole report of a 2-D mask, ending with the warnings, to out.
// sumrules is the order sumruleorder gives; matrix, when given, is the mask with a dilation matrix
// other than 2I (phiatint --matrix); holder, when given, follows the convergence line.
void printreport(std::FILE* out, const IntPoints& pts, const MaskSum& sum, const Spectrum& eigs, int sumrules,
                 const IntValues& values, const Sobolev& sobolev, const LatticeMask* matrix = nullptr,
                 const Holder* holder = nullptr);

// The lines on the spectrum of T at the integer points (after the heading that names them): its
// eigenvalues of largest modulus and its eigenvalue 1; and the line on the values, when found.
void printintspectrum(std::FILE* out, const Spectrum& eigs, const IntValues& values);
void printvaluesfound(std::FILE* out, const IntValues& values);

// The report of a 1-D mask: its sum, the sum rules, the transition operator and the exponent.
// An eigenvalue as the reports print it: "%.10g", with "%+.10gi" where it is not real.
std::string eigenvaluetext(std::complex<double> l);

void printlinereport(std::FILE* out, const LatticeMask& P, const MaskSum& sum, int sumrules, const Sobolev& s);

}  // namespace phiatint
