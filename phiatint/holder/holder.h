// The Hölder exponent of a one-dimensional refinable function vector
// phi(x) = sum_k P_k phi(d x - k), d >= 2, as a bracket.
//
// v(x) = (phi(x + j))_(j in W) for x in [0, 1], W the integers j0..j1 with
// j0 = floor(lo / (d - 1)), j1 = ceil(hi / (d - 1)) - 1 (widened to k + 1 blocks when shorter),
// satisfies v((x + e) / d) = T_e v(x), e = 0..d-1, with the r x r blocks
//
//   (T_e)_ij = P_(d i + e - j).
//
// With sum rules of order k, the k-th difference stencils (1, -k, ..., (-1)^k C(k, k)) on each
// component annihilate the polynomial left eigenvectors of the T_e; the smallest subspace
// holding them that every T_e maps into itself has the window's dimension less k. On it,
//
//   alpha = -log_d JSR(T_0, ..., T_(d-1) restricted),
//
// exactly when the shifts of phi are stable, and a lower bound otherwise.
#pragma once

#include "phiatint/thresholds.h"

#include <cstdio>
#include <string>
#include <vector>

#include "phiatint/mask/latticemask.h"

namespace phiatint {

struct Holder {
  bool computed = false;
  std::string failure;          // why not, when not computed
  bool lowerboundonly = false;  // the shifts are not stable: alpha is at least `lower`
  double lower = 0, upper = 0;  // the bracket on alpha; upper may be infinite
  bool exact = false;           // the bracket closed to 1e-6
  std::string note;             // why upper is infinite, or the bracket wider than widebracket
  std::vector<int> product;     // the candidate s.m.p. T_(e_1) T_(e_2) ..., digits e_i
  int productlength = 0;
  int blocks = 0;               // of the window
  int dimension = 0;            // of the restricted space
  double jsrlower = 0, jsrupper = 0;
  int vertices = 0;             // of the last invariant polytope grown (0: none)
};


Holder holderexponent(const LatticeMask& P, int sumrules, bool stableshifts);

// The report line without its newline: "Hölder exponent: 0.550016", "Hölder exponent: between
// A and B", "Hölder exponent: at least A (...)", the label of a lower bound appended where the
// shifts are not stable, or why it was not computed.
std::string holderline(const Holder& h);
void printholder(std::FILE* out, const Holder& h);

}  // namespace phiatint
