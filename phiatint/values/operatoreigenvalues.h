// The spectrum of the operator T at the integer points (intoperator.h): its eigenvalues by
// decreasing modulus, how many of them count as 1, and whether all the others lie below 1, which
// decide whether the values at the integers are determined and whether the cascade converges.
//
// Sum rules of order m in two dimensions give T the eigenvalues 2^-a, a = 0..m-1, each at
// least a+1 times (one eigenvector per monomial of degree a): the ladder 1; 1/2, 1/2;
// 1/4 three times; ... (sumrules.h finds the order from the mask).
#pragma once

#include <complex>

#include <Eigen/Core>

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

}  // namespace phiatint
