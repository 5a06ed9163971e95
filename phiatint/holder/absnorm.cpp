#include "phiatint/holder/absnorm.h"
#include "phiatint/thresholds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "phiatint/linalg/lu.h"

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

// k columns of W (k its rows) chosen greedily by the largest part orthogonal to those chosen
// (Gram-Schmidt with column pivoting); empty when W has rank below k.
std::vector<int> independentcolumns(const Eigen::MatrixXd& W) {
  const Eigen::Index k = W.rows();
  Eigen::MatrixXd R = W;
  std::vector<int> chosen;
  const double scale = W.colwise().norm().maxCoeff();
  for (Eigen::Index i = 0; i < k; ++i) {
    Eigen::Index best = 0;
    const double size = R.colwise().norm().maxCoeff(&best);
    if (!(size > 1e-3 * polytopespantolerance * scale)) return {};  // Q holds k such directions
    chosen.push_back(int(best));
    const Eigen::VectorXd q = R.col(best) / size;
    R -= q * (q.transpose() * R);
  }
  return chosen;
}

// Brings the orthonormal basis Q of the vertices' span and their coordinates W = Q^T V up to the
// columns of V (which only grows).
void followspan(Eigen::Ref<const Eigen::MatrixXd> V, NormStart& s) {
  const Eigen::Index n = V.rows(), m = V.cols();
  if (s.Q.rows() != n) {
    s.Q.resize(n, 0);
    s.spanned = 0;
    s.scale = 0;
  }
  bool grew = false;
  for (Eigen::Index j = s.spanned; j < m; ++j) {
    s.scale = std::max(s.scale, V.col(j).norm());
    Eigen::VectorXd r = V.col(j) - s.Q * (s.Q.transpose() * V.col(j));
    r -= s.Q * (s.Q.transpose() * r);  // once more, for orthogonality
    const double size = r.norm();
    if (s.Q.cols() < n && size > polytopespantolerance * s.scale) {
      s.Q.conservativeResize(Eigen::NoChange, s.Q.cols() + 1);
      s.Q.col(s.Q.cols() - 1) = r / size;
      grew = true;
    }
  }
  if (grew || s.W.rows() != s.Q.cols()) {
    s.W = s.Q.transpose() * V;
    s.basis.clear();
    s.facets.clear();
    s.nextfacet = 0;
  } else if (m > s.W.cols()) {
    const Eigen::Index old = s.W.cols();
    s.W.conservativeResize(Eigen::NoChange, m);
    s.W.rightCols(m - old) = s.Q.transpose() * V.rightCols(m - old);
  }
  s.spanned = m;
}

constexpr std::size_t maxfacets = 256;

void keepfacet(NormStart& s, const Eigen::VectorXd& y, double scale, Eigen::Index checked) {
  NormStart::Facet f{y, scale, checked, s.basis};
  if (s.facets.size() < maxfacets) {
    s.facets.push_back(std::move(f));
  } else {
    s.facets[s.nextfacet] = std::move(f);
    s.nextfacet = (s.nextfacet + 1) % maxfacets;
  }
}

// The largest of the facets' lower bounds on the norm of x (their scales brought up to the
// vertices of W); its facet's basis becomes the start.
double facetbound(NormStart& s, const Eigen::VectorXd& x) {
  const Eigen::Index m = s.W.cols();
  double best = 0;
  const NormStart::Facet* from = nullptr;
  for (auto& f : s.facets) {
    if (f.checked < m) {
      f.scale = std::max(f.scale, (s.W.rightCols(m - f.checked).transpose() * f.y).cwiseAbs().maxCoeff());
      f.checked = m;
    }
    const double bound = std::abs(f.y.dot(x)) / f.scale;
    if (bound > best) {
      best = bound;
      from = &f;
    }
  }
  if (from) s.basis = from->basis;
  return best;
}

// The revised simplex on the free coefficients c (each basic one at the sign of its value), in
// the coordinates W of the span; nullopt where no basis of independent vertices is found.
std::optional<double> revisednorm(const Eigen::MatrixXd& W, const Eigen::VectorXd& x, NormStart& start,
                                  double inside, double outside, double* work) {
  const int n = int(W.rows()), m = int(W.cols());
  bool fresh = int(start.basis.size()) != n;
  for (int j : start.basis) fresh = fresh || j < 0 || j >= m;
  if (fresh) start.basis = independentcolumns(W);
  if (int(start.basis.size()) != n) return std::nullopt;
  const double tolerance = 1e-12;
  int degenerate = 0;
  const int maxsteps = 10 * n + 100;  // warm, it takes a few dozen; more, and the tableau takes over
  double value = std::numeric_limits<double>::infinity(), last = value;
  // The rows of W scaled to one length (the norm does not depend on the coordinates): a
  // direction the vertices barely leave would otherwise make every basis near singular.
  Eigen::VectorXd rows = W.rowwise().norm();
  for (int i = 0; i < n; ++i) rows(i) = rows(i) > 0 ? 1 / rows(i) : 1.0;
  const Eigen::VectorXd xr = rows.cwiseProduct(x);
  for (int step = 0; step < maxsteps; ++step) {
    Eigen::MatrixXd B(n, n);
    for (int k = 0; k < n; ++k) B.col(k) = rows.cwiseProduct(W.col(start.basis[std::size_t(k)]));
    const LinearSystem lu(B);
    if (work) *work += 2.0 * n * m + double(n) * n * n;  // pricing, factorisation
    if (!(lu.rcond() > 1e-13)) {
      if (fresh) return std::nullopt;
      fresh = true;  // the warm basis went singular: start again from independent columns
      start.basis = independentcolumns(W);
      if (int(start.basis.size()) != n) return std::nullopt;
      continue;
    }
    Eigen::VectorXd c = lu.solve(xr);
    c += lu.solve(xr - B * c);  // one step of refinement
    Eigen::VectorXd signs(n);
    for (int k = 0; k < n; ++k) signs(k) = c(k) < 0 ? -1.0 : 1.0;
    value = c.cwiseAbs().sum();
    // A step that lowered the cost by no more than rounding was degenerate.
    degenerate = value >= last * (1 - 1e-13) ? degenerate + 1 : 0;
    last = std::min(last, value);
    const Eigen::VectorXd y = rows.cwiseProduct(lu.solvetransposed(signs));  // in W's coordinates
    const Eigen::VectorXd g = W.transpose() * y;
    Eigen::Index top = 0;
    const double gmax = g.cwiseAbs().maxCoeff(&top);
    const double below = gmax > 0 ? std::abs(y.dot(x)) / gmax : 0.0;  // the dual bound
    const bool done = value <= inside || below > outside || gmax <= 1 + tolerance;
    if (done && gmax > 0) keepfacet(start, y, gmax, m);
    if (value <= inside) return value;
    if (below > outside) return below;
    if (gmax <= 1 + tolerance) return value;  // dual feasible: optimal
    int enter = int(top);
    if (degenerate > 2)  // Bland: the first improving column
      for (int j = 0; j < m; ++j)
        if (std::abs(g(j)) > 1 + tolerance) {
          enter = j;
          break;
        }
    const double sigma = g(enter) < 0 ? -1.0 : 1.0;
    const Eigen::VectorXd d = lu.solve(sigma * rows.cwiseProduct(W.col(enter)));
    int leave = -1;
    double ratio = std::numeric_limits<double>::infinity();
    for (int k = 0; k < n; ++k) {
      const double rate = signs(k) * d(k);
      if (rate <= tolerance) continue;
      const double q = std::abs(c(k)) / rate;
      if (q < ratio || (q == ratio && leave >= 0 && start.basis[std::size_t(k)] < start.basis[std::size_t(leave)])) {
        ratio = q;
        leave = k;
      }
    }
    if (leave < 0) return value;  // no bound on the step: rounding; the feasible value stands
    start.basis[std::size_t(leave)] = enter;
  }
  return std::nullopt;  // the step limit
}

}  // namespace

double absconvnorm(Eigen::Ref<const Eigen::MatrixXd> V, const Eigen::VectorXd& x, NormStart& start, double inside,
                   double outside, double* work) {
  const double xscale = x.cwiseAbs().maxCoeff();
  if (xscale == 0.0) return 0.0;
  if (V.cols() == 0) return std::numeric_limits<double>::infinity();
  followspan(V, start);
  const Eigen::VectorXd xs = start.Q.transpose() * x;
  // Outside the span (as the tableau's phase 1 decides it, relative to x).
  if ((x - start.Q * xs).cwiseAbs().maxCoeff() > polytopespantolerance * xscale)
    return std::numeric_limits<double>::infinity();
  const double below = facetbound(start, xs);
  if (below > outside) return below;
  if (const std::optional<double> norm = revisednorm(start.W, xs, start, inside, outside, work)) return *norm;
  return absconvnorm(V, x, work);
}

double absconvnorm(Eigen::Ref<const Eigen::MatrixXd> V, const Eigen::VectorXd& x, double* work) {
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
