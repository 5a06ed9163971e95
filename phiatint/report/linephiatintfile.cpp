/*
 * Builds the 1-D value file as one string: the values 0, 0.5, 0.5, 0 on [-1,2] with r = 1 give the
 * lines "-1 2", "1 0.5", "2 0.5" and "-1".
 */
#include "phiatint/report/linephiatintfile.h"

#include <cstdint>
#include <cstdio>

namespace phiatint {

std::string linephiatinttext(const IntPoints& pts, const Eigen::VectorXd& v) {
  const Box& b = pts.box;
  char field[64];
  std::snprintf(field, sizeof field, "%d %d\n", b.xlo, b.xhi);
  std::string text = field;
  for (std::int64_t wide = b.xlo; wide <= b.xhi; ++wide) {  // 64 bits: xhi may be INT_MAX
    const int x = int(wide);
    bool any = false;
    for (int c = 0; c < pts.r; ++c) any = any || v(pts.unknown(x, 0, c)) != 0.0;
    if (!any) continue;
    // The subtraction is done in 64 bits, since x - xlo can exceed an int on a wide range.
    std::snprintf(field, sizeof field, "%lld", (long long)x - b.xlo);
    text += field;
    for (int c = 0; c < pts.r; ++c) {
      const double value = v(pts.unknown(x, 0, c));
      std::snprintf(field, sizeof field, " %.17g", value == 0.0 ? 0.0 : value);  // no "-0"
      text += field;
    }
    text += "\n";
  }
  // Offsets are never negative, so -1 cannot be taken for a point.
  text += "-1\n";
  return text;
}

}  // namespace phiatint
