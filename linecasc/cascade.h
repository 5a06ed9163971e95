// The two sums of the cascade, each over a range of indices: a level from a window of the level
// below, and the wavelet samples of a block from the cursors' columns of level n-1.
#pragma once

#include <cstdint>
#include <vector>

#include "linecasc/matrixsequence.h"

namespace linecasc {

// The m of the terms of index i of a level: 0 <= i - d*m <= La and 0 <= m <= prevlast, that is
// mlo..mhi (empty when mlo > mhi). For d > 0 both ends grow with i; for d < 0 mlo is 0 and mhi
// falls as i grows.
void termrange(std::int64_t i, int La, int d, int prevlast, std::int64_t& mlo, std::int64_t& mhi);

// next(i) = sum of prev(m) * a(i - d*m) over the m of termrange in increasing order, for i in
// first..last: every entry of those r x r matrices. prev must hold those m (it may be a window
// that starts above 0); next must hold first..last.
void subdivisionlevel(const MatrixSequence& prev, int prevlast, const MatrixSequence& a, int La, int d,
                      MatrixSequence& next, int first, int last);

// Column 0 of level n-1 at first..last as one cursor of the wavelet samples sees it: entry
// [l][0] of index t at values[(t - first) * r + l].
struct CursorColumn {
  const double* values = nullptr;
  int first = 0;
};

// Column 0 of w(i) = sum of b(p) * c(i - G*p) over p from max(0, (i - clast) / G) to
// min(Lb, i / G), for i in first..last, into w[(i - first) * r + j]. cursors[p] must hold the
// indices i - G*p up to clast; above clast zero, r entries of 0.0, stands in for c, so that
// b(p) * 0.0 is still added.
void waveletblock(const MatrixSequence& b, int Lb, const std::vector<CursorColumn>& cursors, int clast, int G,
                  const double* zero, double* w, int first, int last);

}  // namespace linecasc
