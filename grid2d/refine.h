// One application of a mask with dilation 2 in each direction, from one level to the next.
#pragma once

#include "grid2d.h"

// dst[c] over the box to = sum over k1, k2 (the truncating ranges of termrange.h) and d of
// mask[c*r + d][k1][k2] * src[d][x - p*k1][y - p*k2], with the terms added in the order k1,
// k2, d. Cells of dst outside the box keep what they hold.
void refinelevel(const GridStack& mask, const Support& m, const GridStack& src, const Box& from,
                 GridStack& dst, const Box& to, int p, int r);
