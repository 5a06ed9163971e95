#include "sumrules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double ranktolerance = 1e-8;  // singular values below this, relative, count as zero

struct Monomial {
  int p, q;  // t1^p t2^q
};

std::vector<Monomial> monomials(int a) {
  std::vector<Monomial> m;
  for (int deg = 0; deg <= a; ++deg)
    for (int p = deg; p >= 0; --p) m.push_back({p, deg - p});
  return m;
}

Eigen::Index rank(const Eigen::MatrixXd& A) {
  if (A.cols() == 0 || A.rows() == 0) return 0;
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(A);
  const Eigen::VectorXd& s = svd.singularValues();
  Eigen::Index k = 0;
  while (k < s.size() && s(k) > ranktolerance * std::max(1.0, s(0))) ++k;
  return k;
}

// Polynomials are written in the scaled variables (t - centre) / scale, so that the monomials
// at the sample points stay of moderate size; that changes no degree.
struct Frame {
  double c1, c2, w;
  double power(double t, double c, int e) const { return std::pow((t - c) / w, e); }
};

// The matrix of u -> (L u - 2^-a u)(x) over the sample points x, on the coefficients of u in
// the basis (monomial, component c) of the vector polynomials of degree <= a. L u - 2^-a u is,
// on each coset of 2Z^2, a polynomial of degree <= a; the (a+1) x (a+1) sample points of a
// coset determine it.
Eigen::MatrixXd eigenequations(const GridStack& P, const Support& s, int r, int a, const Frame& f) {
  const std::vector<Monomial> mono = monomials(a);
  const Eigen::Index unknowns = Eigen::Index(mono.size()) * r;
  const double lambda = std::ldexp(1.0, -a);
  const int x0 = (s.xlo + s.xhi) / 2 - a, y0 = (s.ylo + s.yhi) / 2 - a;  // samples near the centre
  Eigen::MatrixXd G = Eigen::MatrixXd::Zero(4 * (a + 1) * (a + 1) * r, unknowns);
  Eigen::Index row = 0;
  for (int e1 = 0; e1 < 2; ++e1)
    for (int e2 = 0; e2 < 2; ++e2)
      for (int i = 0; i <= a; ++i)
        for (int j = 0; j <= a; ++j, row += r) {
          // An even x0 and y0 keep the samples in the coset (e1, e2).
          const int x1 = 2 * (x0 / 2) + e1 + 2 * i, x2 = 2 * (y0 / 2) + e2 + 2 * j;
          for (std::size_t m = 0; m < mono.size(); ++m) {
            const Eigen::Index col = Eigen::Index(m) * r;
            // - 2^-a u(x): component c of u(x) is the coefficient times the monomial at x.
            const double here = f.power(x1, f.c1, mono[m].p) * f.power(x2, f.c2, mono[m].q);
            for (int c = 0; c < r; ++c) G(row + c, col + c) -= lambda * here;
            // + sum over k = x mod 2 of u((x + k) / 2) P_k, entry d: u_c((x+k)/2) P_k[c][d].
            for (int k1 = s.xlo; k1 <= s.xhi; ++k1) {
              if ((x1 + k1) % 2 != 0) continue;
              for (int k2 = s.ylo; k2 <= s.yhi; ++k2) {
                if ((x2 + k2) % 2 != 0) continue;
                const double t = f.power((x1 + k1) / 2, f.c1, mono[m].p) * f.power((x2 + k2) / 2, f.c2, mono[m].q);
                for (int c = 0; c < r; ++c)
                  for (int d = 0; d < r; ++d) G(row + d, col + c) += t * P[std::size_t(c * r + d)].at(k1, k2);
              }
            }
          }
        }
  return G;
}

// Whether the eigenvectors of L for 2^-a among the polynomials of degree <= a have, among
// their parts of degree a, every y t^mu with |mu| = a.
bool rungholds(const GridStack& P, const Support& s, int r, const Eigen::VectorXd& y, int a, const Frame& f) {
  const Eigen::MatrixXd G = eigenequations(P, s, r, a, f);
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(G, Eigen::ComputeFullV);
  const Eigen::VectorXd& sigma = svd.singularValues();
  const Eigen::Index n = G.cols();
  const double tol = ranktolerance * std::max(1.0, sigma(0));
  Eigen::Index g = 0;
  while (g < n && sigma(n - 1 - g) <= tol) ++g;
  if (g < a + 1) return false;

  // Degree-a monomials are the last a+1 of the basis.
  const Eigen::Index top = Eigen::Index(a + 1) * r;
  const Eigen::MatrixXd E = svd.matrixV().rightCols(g).bottomRows(top);
  Eigen::MatrixXd Y = Eigen::MatrixXd::Zero(top, a + 1);
  for (int m = 0; m <= a; ++m) Y.block(Eigen::Index(m) * r, m, r, 1) = y;
  Eigen::MatrixXd both(top, E.cols() + Y.cols());
  both << E, Y;
  return rank(both) == rank(E);
}

}  // namespace

int sumruleorder(const GridStack& P, const Support& s, int r, const Eigen::VectorXd& y) {
  const Frame f{0.5 * (double(s.xlo) + s.xhi), 0.5 * (double(s.ylo) + s.yhi),
                std::max({0.5 * (double(s.xhi) - s.xlo), 0.5 * (double(s.yhi) - s.ylo), double(maxsumrules)})};
  int order = 0;
  while (order < maxsumrules && rungholds(P, s, r, y, order, f)) ++order;
  return order;
}
