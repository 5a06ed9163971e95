// The check of a scaling mask, printed as a short report: the sum of the mask and its
// eigenvalues, the eigenvalue 1 of the operator T at the integer points, the next eigenvalues
// of T and the sum rules their ladder shows, and a plain-words warning for every finding that
// makes the cascade unreliable.
//
// Sum rules of order m in two dimensions give T the eigenvalues 2^-a, a = 0..m-1, each at
// least a+1 times (one eigenvector per monomial of degree a): the ladder 1; 1/2, 1/2;
// 1/4 three times; ... (sumrules.h finds the order from the mask).
#pragma once

#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "phiatint/holder/holder.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/values/intvalues.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/mask/sumrules.h"
#include "phiatint/sobolev/transition.h"

namespace phiatint {

// An eigenvalue of T within this distance of 1, times the operator's scale, counts as 1; loose
// enough for the splitting of a multiple eigenvalue by rounding.
inline constexpr double laddertolerance = 1e-6;

struct Spectrum {
  Eigen::VectorXcd eigenvalues;  // of T, by decreasing modulus
  int atone = 0;                 // eigenvalues counted as 1: the algebraic multiplicity
  bool othersbelowone = true;    // every other eigenvalue has modulus below 1
  std::complex<double> largestother = 0;  // the largest of the others in modulus
  std::complex<double> nearestone = 0;    // the eigenvalue nearest 1
};

Spectrum intspectrum(const Eigen::MatrixXd& T, double scale);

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

// The report of a 1-D mask: its sum, the sum rules, the transition operator and the exponent.
// An eigenvalue as the reports print it: "%.10g", with "%+.10gi" where it is not real.
std::string eigenvaluetext(std::complex<double> l);

void printlinereport(std::FILE* out, const LatticeMask& P, const MaskSum& sum, int sumrules, const Sobolev& s);

}  // namespace phiatint
