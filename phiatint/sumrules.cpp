#include "sumrules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double ranktolerance = 1e-8;  // singular values below this, relative, count as zero

struct Monomial {
  int p, q;  // t1^p t2^q
};

// The monomials of degree <= a, by degree; in one dimension only t1^p.
std::vector<Monomial> monomials(int a, int dims) {
  std::vector<Monomial> m;
  for (int deg = 0; deg <= a; ++deg)
    for (int p = deg; p >= (dims == 2 ? 0 : deg); --p) m.push_back({p, deg - p});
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

// The matrix of u -> (L u - d^-a u)(x) over the sample points x, on the coefficients of u in
// the basis (monomial, component c) of the vector polynomials of degree <= a. L u - d^-a u is,
// on each coset of the lattice M Z^dims, a polynomial of degree <= a; the (a+1)^dims sample
// points of a coset determine it.
Eigen::MatrixXd eigenequations(const LatticeMask& P, int a, const Frame& f) {
  const Box& s = P.box;
  const int r = P.r;
  const std::vector<Monomial> mono = monomials(a, P.dims);
  const Eigen::Index unknowns = Eigen::Index(mono.size()) * r;
  double lambda = 1.0;
  for (int i = 0; i < a; ++i) lambda /= P.d;
  const int D = P.dilation();
  const int cosets2 = P.dims == 2 ? D : 1, samples2 = P.dims == 2 ? a + 1 : 1;
  // Samples near the centre, in 64 bits: a 1-D box may end at INT_MAX.
  const std::int64_t x0 = (std::int64_t(s.xlo) + s.xhi) / 2 - a, y0 = (std::int64_t(s.ylo) + s.yhi) / 2 - a;
  Eigen::MatrixXd G = Eigen::MatrixXd::Zero(Eigen::Index(D) * cosets2 * (a + 1) * samples2 * r, unknowns);
  Eigen::Index row = 0;
  for (int e1 = 0; e1 < D; ++e1)
    for (int e2 = 0; e2 < cosets2; ++e2)
      for (int i = 0; i <= a; ++i)
        for (int j = 0; j < samples2; ++j, row += r) {
          // x0 and y0 rounded to multiples of D keep the samples in the coset (e1, e2).
          const std::int64_t x1 = D * (x0 / D) + e1 + std::int64_t(D) * i,
                             x2 = P.dims == 2 ? D * (y0 / D) + e2 + std::int64_t(D) * j : 0;
          for (std::size_t m = 0; m < mono.size(); ++m) {
            const Eigen::Index col = Eigen::Index(m) * r;
            // - d^-a u(x): component c of u(x) is the coefficient times the monomial at x.
            const double here = f.power(x1, f.c1, mono[m].p) * f.power(x2, f.c2, mono[m].q);
            for (int c = 0; c < r; ++c) G(row + c, col + c) -= lambda * here;
            // + sum over k = -x mod M of u((x + k) / M) P_k, entry d: u_c((x+k)/M) P_k[c][d].
            for (std::int64_t k1 = s.xlo; k1 <= s.xhi; ++k1) {
              if ((x1 + k1) % D != 0) continue;
              for (int k2 = s.ylo; k2 <= s.yhi; ++k2) {
                if ((x2 + k2) % cosets2 != 0) continue;
                const double t = f.power((x1 + k1) / P.d, f.c1, mono[m].p) *
                                 f.power(P.dims == 2 ? (x2 + k2) / P.d : 0, f.c2, mono[m].q);
                const double* Pk = P.at(k1, k2);
                for (int c = 0; c < r; ++c)
                  for (int d = 0; d < r; ++d) G(row + d, col + c) += t * Pk[c * r + d];
              }
            }
          }
        }
  return G;
}

// Whether the eigenvectors of L for d^-a among the polynomials of degree <= a have, among
// their parts of degree a, every y t^mu with |mu| = a.
bool rungholds(const LatticeMask& P, const Eigen::VectorXd& y, int a, const Frame& f) {
  const int r = P.r;
  const Eigen::MatrixXd G = eigenequations(P, a, f);
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(G, Eigen::ComputeFullV);
  const Eigen::VectorXd& sigma = svd.singularValues();
  const Eigen::Index n = G.cols();
  const double tol = ranktolerance * std::max(1.0, sigma(0));
  const int top1 = P.dims == 2 ? a + 1 : 1;  // monomials of degree a
  Eigen::Index g = 0;
  while (g < n && sigma(n - 1 - g) <= tol) ++g;
  if (g < top1) return false;

  // Degree-a monomials are the last ones of the basis.
  const Eigen::Index top = Eigen::Index(top1) * r;
  const Eigen::MatrixXd E = svd.matrixV().rightCols(g).bottomRows(top);
  Eigen::MatrixXd Y = Eigen::MatrixXd::Zero(top, top1);
  for (int m = 0; m < top1; ++m) Y.block(Eigen::Index(m) * r, m, r, 1) = y;
  Eigen::MatrixXd both(top, E.cols() + Y.cols());
  both << E, Y;
  return rank(both) == rank(E);
}

}  // namespace

int sumruleorder(const LatticeMask& P, const Eigen::VectorXd& y) {
  const Box& s = P.box;
  const Frame f{0.5 * (double(s.xlo) + s.xhi), 0.5 * (double(s.ylo) + s.yhi),
                std::max({0.5 * (double(s.xhi) - s.xlo), 0.5 * (double(s.yhi) - s.ylo), double(maxsumrules)})};
  int order = 0;
  while (order < maxsumrules && rungholds(P, y, order, f)) ++order;
  return order;
}
