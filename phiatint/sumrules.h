// The order of the sum rules a mask satisfies, which the ladder of eigenvalues 1; 1/2, 1/2;
// 1/4 three times; ... of the operator T at the integer points shows (two dimensions).
//
// On the whole lattice, T acts on row-vector sequences u from the left:
//
//   (L u)(x) = sum_j u(j) P_(M j - x) = sum over k = -x mod M of u((x + k) / M) P_k,
//
// M = 2I in two dimensions, the dilation d in one. The mask satisfies the sum rules of order m
// when, for every a < m and every monomial t^mu of degree a, L has an eigenvector
// u = y t^mu + (terms of lower degree) for the eigenvalue d^-a (2-D: 2^-a), y being the left
// eigenvector of the mask's sum. For a = 0 this says y P_e = y for the coset
// sums P_e = sum over k = e mod 2 of P_k, the partition of unity. These vector polynomials
// restrict to the support box as left eigenvectors of T, so T has 2^-a at least a+1 times; but
// T may have the same eigenvalues from the edges of the box too, which is why the order is
// found from L on polynomials and not by counting eigenvalues of T.
#pragma once

#include <Eigen/Core>

#include "latticemask.h"

inline constexpr int maxsumrules = 10;

// The largest m <= maxsumrules for which the sum rules of order m hold.
int sumruleorder(const LatticeMask& P, const Eigen::VectorXd& y);
