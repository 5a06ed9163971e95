// The two sums of the cascade over matrix sequences, each for one level: the subdivision step
// from a level to the next, and the wavelet samples from the last level.
#pragma once

#include "matrixsequence.h"

// next(i) = sum of prev(m) * a(i - d*m) over 0 <= m <= prevlast with 0 <= i - d*m <= La, for i in
// 0..last: every entry of those r x r matrices.
void subdivisionlevel(const MatrixSequence& prev, int prevlast, const MatrixSequence& a, int La, int d,
                      MatrixSequence& next, int last);

// Column 0 of w(i) = sum of b(p) * c(i - G*p) over p from max(0, (i - clast) / G) to min(Lb, i / G),
// for i in 0..last; c must hold 0.0 above clast up to last.
void waveletsamples(const MatrixSequence& b, int Lb, const MatrixSequence& c, int clast, int G,
                    MatrixSequence& w, int last);
