#include "phiatint/holder/absnorm.h"
#include "phiatint/thresholds.h"

#include <cmath>
#include <limits>

namespace phiatint {

namespace {


// A dense tableau: rows 0..n-1 the constraints (last column the right side), row n the costs
// (reduced, last entry minus the objective). basis[i] is the column basic in row i.
struct Tableau {
  Eigen::MatrixXd t;
  std::vector<int> basis;
  int columns = 0;  // variables, the right side excluded
  long long pivots = 0;

  int rows() const { return int(basis.size()); }

  void pivot(int row, int col) {
    // The pivot and the multipliers are copied: they are entries of the rows being updated.
    const double p = t(row, col);
    t.row(row) /= p;
    for (int i = 0; i < t.rows(); ++i) {
      const double f = t(i, col);
      if (i != row && f != 0.0) t.row(i) -= f * t.row(row);
    }
    basis[std::size_t(row)] = col;
    ++pivots;
  }

  // Minimises the cost row over the columns below `allowed`; false when unbounded.
  bool minimise(int allowed) {
    const int n = rows();
    int degenerate = 0;
    const int maxsteps = 50 * (n + columns) + 100;
    for (int step = 0; step < maxsteps; ++step) {
      const bool bland = degenerate > 2 * n;
      int col = -1;
      double best = -simplexpivottolerance;
      for (int j = 0; j < allowed; ++j)
        if (t(n, j) < best) {
          col = j;
          if (bland) break;
          best = t(n, j);
        }
      if (col < 0) return true;
      int row = -1;
      double ratio = std::numeric_limits<double>::infinity();
      for (int i = 0; i < n; ++i)
        if (t(i, col) > simplexpivottolerance) {
          const double q = t(i, columns) / t(i, col);
          if (q < ratio - 1e-15 || (q <= ratio + 1e-15 && row >= 0 && basis[std::size_t(i)] < basis[std::size_t(row)])) {
            ratio = q;
            row = i;
          }
        }
      if (row < 0) return false;
      degenerate = ratio <= 1e-15 ? degenerate + 1 : 0;
      pivot(row, col);
    }
    return true;  // the step limit: the current point is still feasible, its cost an upper bound
  }
};

}  // namespace

double absconvnorm(const Eigen::MatrixXd& V, const Eigen::VectorXd& x, double* work) {
  const int n = int(V.rows()), m = int(V.cols());
  const double inf = std::numeric_limits<double>::infinity();
  const double xscale = x.cwiseAbs().maxCoeff();
  if (xscale == 0.0) return 0.0;
  if (m == 0) return inf;
  // Columns: c+ (m), c- (m), artificials (n); rows flipped so that the right side is >= 0. The
  // right side is x / max |x_i|, so the tolerances are relative to x; the cost scales back.
  Tableau tab;
  tab.columns = 2 * m + n;
  tab.t = Eigen::MatrixXd::Zero(n + 1, tab.columns + 1);
  tab.basis.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    const double sign = x(i) < 0 ? -1.0 : 1.0;
    for (int j = 0; j < m; ++j) {
      tab.t(i, j) = sign * V(i, j);
      tab.t(i, m + j) = -sign * V(i, j);
    }
    tab.t(i, 2 * m + i) = 1.0;
    tab.t(i, tab.columns) = sign * x(i) / xscale;
    tab.basis[std::size_t(i)] = 2 * m + i;
  }
  // Phase 1: minimise the sum of the artificials (its cost row, reduced by the basis).
  for (int i = 0; i < n; ++i) tab.t.row(n) -= tab.t.row(i);
  for (int i = 0; i < n; ++i) tab.t(n, 2 * m + i) = 0.0;
  auto charged = [&](double value) {
    if (work) *work += double(tab.pivots + 1) * double(n + 1) * double(tab.columns + 1);
    return value;
  };
  tab.minimise(tab.columns);
  if (-tab.t(n, tab.columns) > 1e-10) return charged(inf);  // x is not in the span of the vertices
  // Drive the artificials at level zero out of the basis where a real column can take their row.
  for (int i = 0; i < n; ++i) {
    if (tab.basis[std::size_t(i)] < 2 * m) continue;
    int best = -1;
    for (int j = 0; j < 2 * m; ++j)
      if (std::abs(tab.t(i, j)) > 1e-9 && (best < 0 || std::abs(tab.t(i, j)) > std::abs(tab.t(i, best)))) best = j;
    if (best >= 0) tab.pivot(i, best);
  }
  // Phase 2: the cost 1 on every real column, reduced by the basis; artificials may not enter.
  tab.t.row(n).setZero();
  for (int j = 0; j < 2 * m; ++j) tab.t(n, j) = 1.0;
  for (int i = 0; i < n; ++i) {
    const int b = tab.basis[std::size_t(i)];
    if (b < 2 * m) tab.t.row(n) -= tab.t.row(i);
  }
  if (!tab.minimise(2 * m)) return charged(inf);
  return charged(-tab.t(n, tab.columns) * xscale);
}

}  // namespace phiatint
