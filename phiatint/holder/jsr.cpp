#include "phiatint/holder/jsr.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "phiatint/holder/absnorm.h"
#include "program/interruption.h"
#include "phiatint/linalg/cholesky.h"
#include "phiatint/linalg/eigen.h"
#include "phiatint/linalg/selfadjoint.h"
#include "phiatint/linalg/svd.h"
#include "phiatint/thresholds.h"

namespace phiatint {

namespace {

using Matrices = std::vector<Eigen::MatrixXd>;

constexpr std::size_t maxcandidates = 12;

int vertexbudget(int d, Eigen::Index n) {
  const double m = std::sqrt(jsrvertexwork / (double(d) * double(n) * double(n)));
  return int(std::clamp(m, double(jsrminvertices), double(jsrmaxvertices)));
}

double rootof(double value, int length) { return std::pow(value, 1.0 / length); }

// The longest word length whose Lyndon words (about sum d^t / t) fit the search budget.
int searchlength(int d, int n) {
  const double budget = jsrsearchwords / std::max(1.0, double(n) * n / 16.0);
  double words = 0;
  int L = 0;
  while (L < jsrmaxsearchlength) {
    words += std::pow(double(d), L + 1) / (L + 1);
    if (words > budget) break;
    ++L;
  }
  return std::max(L, 1);
}

struct Search {
  const Matrices& B;
  int maxlength;
  std::vector<int> word;
  std::vector<Eigen::MatrixXd> prefix;  // prefix[t]: the product of the first t letters
  double best = 0;
  std::vector<std::pair<std::vector<int>, double>> candidates;

  void consider(int length) {
    const double value = rootof(spectralradius(prefix[std::size_t(length)]), length);
    std::vector<int> w(word.begin(), word.begin() + length);
    if (value > best * (1 + jsrtietolerance)) {
      best = value;
      candidates.clear();
      candidates.emplace_back(w, value);
    } else if (value >= best * (1 - jsrtietolerance) && candidates.size() < maxcandidates) {
      candidates.emplace_back(w, value);
    }
  }

  void extend(int length, int letter, int period) {
    word[std::size_t(length)] = letter;
    prefix[std::size_t(length) + 1] = prefix[std::size_t(length)] * B[std::size_t(letter)];
    visit(length + 1, period);
  }

  // word[0..length) is a prenecklace of period p; it is a Lyndon word when p = length
  // (the FKM recursion, which lists every prenecklace once).
  void visit(int length, int period) {
    if (period == length) consider(length);
    if (length == maxlength) return;
    const int repeat = word[std::size_t(length - period)];
    extend(length, repeat, period);
    for (int j = repeat + 1; j < int(B.size()); ++j) extend(length, j, length + 1);
  }
};

Search lyndonsearch(const Matrices& B) {
  const int n = int(B[0].rows());
  Search s{B, searchlength(int(B.size()), n), {}, {}, 0, {}};
  s.word.assign(std::size_t(s.maxlength), 0);
  s.prefix.assign(std::size_t(s.maxlength) + 1, Eigen::MatrixXd::Identity(n, n));
  for (int j = 0; j < int(B.size()); ++j) s.extend(0, j, 1);
  return s;
}

// Long products the Lyndon search does not reach: T_e^m w for each digit e, m up to
// jsrmaxpower and the words w up to length jsrshortword (the extremal products of long masks
// are often a power of one digit matrix times a short word). Improves s where one beats it.
void longsearch(Search& s) {
  const Matrices& B = s.B;
  const int d = int(B.size());
  const Eigen::Index n = B[0].rows();
  std::vector<std::vector<int>> words;
  // The words up to length jsrshortword (all of them: few), and the empty word.
  words.push_back({});
  for (std::size_t at = 0; at < words.size(); ++at)
    if (int(words[at].size()) < jsrshortword)
      for (int e = 0; e < d; ++e) {
        std::vector<int> w = words[at];
        w.push_back(e);
        words.push_back(w);
      }
  for (int e = 0; e < d; ++e) {
    for (const auto& w : words) {
      if (!w.empty() && w.front() == e) continue;  // T_e^m e... is T_e^(m+1) ...
      Eigen::MatrixXd W = Eigen::MatrixXd::Identity(n, n);
      for (int x : w) W = W * B[std::size_t(x)];
      Eigen::MatrixXd P = W;
      for (int m = 1; m <= jsrmaxpower; ++m) {
        P = B[std::size_t(e)] * P;
        const int length = m + int(w.size());
        if (length <= s.maxlength) continue;  // the Lyndon search had it
        const double value = rootof(spectralradius(P), length);
        if (value > s.best * (1 + jsrtietolerance)) {
          s.best = value;
          std::vector<int> word(std::size_t(m), e);
          word.insert(word.end(), w.begin(), w.end());
          s.candidates.assign(1, {word, value});
        }
      }
    }
  }
}

Eigen::MatrixXd productof(const Matrices& B, const std::vector<int>& word) {
  Eigen::MatrixXd P = Eigen::MatrixXd::Identity(B[0].rows(), B[0].cols());
  for (int e : word) P = P * B[std::size_t(e)];
  return P;
}

// The leading eigenvectors of a product (all of those of largest modulus), the real and the
// imaginary part of a complex one (whose orbit no finite real polytope holds exactly: it then
// serves the operator-norm bound).
std::vector<Eigen::VectorXd> leadingvectors(const Eigen::MatrixXd& P) {
  const Eigenpairs es = eigenpairs(P);
  const Eigen::VectorXcd& ev = es.values;
  const double top = ev.cwiseAbs().maxCoeff();
  std::vector<Eigen::VectorXd> out;
  if (top == 0.0) return out;
  for (Eigen::Index i = 0; i < ev.size(); ++i) {
    if (std::abs(ev(i)) < top * (1 - 1e-8)) continue;
    Eigen::VectorXd v = es.vectors.col(i).real();
    if (v.norm() > 0) out.push_back(v / v.norm());
    if (std::abs(ev(i).imag()) <= 1e-10 * top) continue;
    v = es.vectors.col(i).imag();
    if (v.norm() > 0) out.push_back(v / v.norm());
  }
  return out;
}

struct Polytope {
  bool closed = false;
  double maxnorm = 0;  // the largest polytope norm of an image that was not made a vertex
  Eigen::MatrixXd vertices;
};

// Grows the polytope of A_e (already divided by the lower bound) from the start vertices.
// work: what the LPs have cost so far (tableau size times pivots), shared by the rounds.
// The vertices are kept as the leading columns of one matrix, grown by doubling.
Polytope growpolytope(const Matrices& A, const std::vector<Eigen::VectorXd>& starts, double& work) {
  const Eigen::Index n = A[0].rows();
  Polytope p;
  Eigen::MatrixXd V(n, std::max<Eigen::Index>(16, Eigen::Index(starts.size())));
  Eigen::Index count = 0;
  NormStart start;
  auto vertices = [&] { return V.leftCols(count); };
  auto add = [&](const Eigen::VectorXd& v) {
    if (count == V.cols()) V.conservativeResize(Eigen::NoChange, 2 * V.cols());
    V.col(count++) = v;
  };
  const double outside = 1 + jsrvertextolerance;
  for (const auto& v : starts)
    if (count == 0 || absconvnorm(vertices(), v, start, 1.0, outside, nullptr) > outside) add(v);
  for (Eigen::Index next = 0; next < count; ++next) {
    textio::interruptionpoint();
    for (const auto& Ae : A) {
      const Eigen::VectorXd y = Ae * V.col(next);
      const double norm = absconvnorm(vertices(), y, start, 1.0, outside, &work);
      if (work > jsrpolytopework || (norm > outside && int(count) >= vertexbudget(int(A.size()), n))) {
        p.vertices = vertices();
        return p;  // not closed
      }
      if (norm > outside) {
        add(y);
      } else {
        p.maxnorm = std::max(p.maxnorm, norm);
      }
    }
  }
  p.closed = true;
  p.vertices = vertices();
  return p;
}


Eigen::Index rankof(const Eigen::VectorXd& sv) {
  Eigen::Index rank = 0;
  while (rank < sv.size() && sv(rank) > jsrsubspacetolerance * sv(0)) ++rank;
  return rank;
}

// The polytope grown, then, while it is full-dimensional but flat (its LP norms then blur the
// thin directions), grown again from its vertices in the coordinates y = Sigma^-1 U^T x of its
// SVD; the last round checks the images of all its vertices. Vertices in the coordinates of A.
// work: what the LPs have cost, shared by every polytope grown for one bracket.
Polytope closepolytope(const Matrices& A, const std::vector<Eigen::VectorXd>& starts, double& work) {
  const Eigen::Index n = A[0].rows();
  Polytope p = growpolytope(A, starts, work);
  Eigen::MatrixXd tox = Eigen::MatrixXd::Identity(n, n);  // x = tox y
  Eigen::MatrixXd toy = tox;                               // y = toy x
  for (int round = 0; p.closed; ++round) {
    const Svd svd = jacobisvdfullu(p.vertices);
    const Eigen::VectorXd& sv = svd.sigma;
    if (rankof(sv) < n || sv(0) <= jsrmaxflatness * sv(n - 1)) break;
    if (round == jsrmaxrounds) {
      p.closed = false;  // still flat: no certificate
      break;
    }
    const Eigen::MatrixXd R = sv.head(n).cwiseInverse().asDiagonal() * svd.U.transpose();
    const Eigen::MatrixXd Rinv = svd.U * sv.head(n).asDiagonal();
    toy = R * toy;
    tox = tox * Rinv;
    Matrices Ay;
    for (const auto& Ae : A) Ay.push_back(toy * Ae * tox);
    std::vector<Eigen::VectorXd> vertices;
    for (Eigen::Index i = 0; i < p.vertices.cols(); ++i) vertices.push_back(R * p.vertices.col(i));
    p = growpolytope(Ay, vertices, work);
  }
  p.vertices = tox * p.vertices;
  return p;
}

// max over e and the vertices v of ||A_e v|| in the polytope: the norm of every A_e in the
// polytope's norm, computed where the polytope is round; infinite when it is not full-dimensional.
double operatornorm(const Matrices& A, const Eigen::MatrixXd& V) {
  const Eigen::Index n = A[0].rows();
  if (V.cols() < n) return std::numeric_limits<double>::infinity();
  const Svd svd = jacobisvdfullu(V);
  const Eigen::VectorXd& sv = svd.sigma;
  if (rankof(sv) < n) return std::numeric_limits<double>::infinity();
  const Eigen::MatrixXd R = sv.head(n).cwiseInverse().asDiagonal() * svd.U.transpose();
  const Eigen::MatrixXd Rinv = svd.U * sv.head(n).asDiagonal();
  const Eigen::MatrixXd W = R * V;
  double norm = 0, work = 0;
  NormStart start;
  const double never = std::numeric_limits<double>::infinity();
  for (const auto& Ae : A) {
    const Eigen::MatrixXd images = R * Ae * Rinv * W;
    for (Eigen::Index i = 0; i < W.cols(); ++i) {
      // An image whose norm is at most the largest so far is settled there.
      norm = std::max(norm, absconvnorm(W, images.col(i), start, norm, never, &work));
      if (work > jsroperatorwork) return std::numeric_limits<double>::infinity();
    }
  }
  return norm;
}

double twonorm(const Eigen::MatrixXd& A) {
  if (A.rows() == 1) return std::abs(A(0, 0));
  const Eigen::MatrixXd G = A.transpose() * A;
  return std::sqrt(std::max(0.0, symmetriceigenvalues(G).maxCoeff()));
}

// The upper bound from norms of products in the ellipsoidal norm of H = sum_t G_t,
// G_0 = I, G_(t+1) = (1/d) sum_e A_e G_t A_e^T (A_e = B_e / scale), which approximates an
// extremal norm for the A_e.
double normbound(const Matrices& B, double lower) {
  const Eigen::Index n = B[0].rows();
  const double d = double(B.size());
  double scale = lower;
  if (!(lower > 0)) {
    scale = 0;
    for (const auto& Be : B) scale = std::max(scale, twonorm(Be));
    if (scale == 0.0) return 0.0;
  }
  Matrices A;
  for (const auto& Be : B) A.push_back(Be / scale);
  Eigen::MatrixXd G = Eigen::MatrixXd::Identity(n, n), H = G;
  for (int t = 0; t < 40; ++t) {
    Eigen::MatrixXd next = Eigen::MatrixXd::Zero(n, n);
    for (const auto& Ae : A) next += Ae * G * Ae.transpose() / d;
    G = next;
    if (G.norm() > 1e8 * H.norm()) break;
    H += G;
  }
  const std::optional<Eigen::MatrixXd> factor = choleskyfactor(H);
  const Eigen::MatrixXd L = factor ? *factor : Eigen::MatrixXd::Identity(n, n);
  Matrices C;
  for (const auto& Ae : A) C.push_back(L.triangularView<Eigen::Lower>().solve(Ae * L));
  // theta: the bound sought, just above the lower bound.
  const double theta = lower > 0 ? (1 + 1e-7) : 0.0;
  double best = std::numeric_limits<double>::infinity();
  std::vector<Eigen::MatrixXd> level(1, Eigen::MatrixXd::Identity(n, n));
  double work = 0;
  const double perproduct = 10.0 * double(n) * double(n) * double(n) + 100;
  for (int t = 1; !level.empty(); ++t) {
    work += double(level.size() * C.size()) * perproduct;
    if (level.size() * C.size() > jsrmaxlevel || work > jsrnormwork) break;
    std::vector<Eigen::MatrixXd> alive;
    double top = 0;
    for (const auto& P : level)
      for (const auto& Ce : C) {
        Eigen::MatrixXd Q = P * Ce;
        const double q = rootof(twonorm(Q), t);
        if (q <= theta) continue;
        top = std::max(top, q);
        alive.push_back(std::move(Q));
      }
    best = std::min(best, std::max(theta, top));
    level = std::move(alive);
  }
  return best * scale * (1 + 1e-12);
}

// The vertices of a polytope with the directions C (orthonormal columns) added at `scale` of
// its largest vertex, both signs being implied.
std::vector<Eigen::VectorXd> withdirections(const Eigen::MatrixXd& vertices, const Eigen::MatrixXd& C, double scale) {
  const double extent = vertices.colwise().norm().maxCoeff();
  std::vector<Eigen::VectorXd> out;
  for (Eigen::Index i = 0; i < vertices.cols(); ++i) out.push_back(vertices.col(i));
  for (Eigen::Index j = 0; j < C.cols(); ++j) out.push_back(scale * extent * C.col(j));
  return out;
}

// The polytope closed and spans the whole space of dimension n.
bool closesfull(const Polytope& p, Eigen::Index n) { return p.closed && rankof(jacobisvdfullu(p.vertices).sigma) == n; }

JsrBracket bracket(const Matrices& B, double enough) {
  JsrBracket out;
  const Eigen::Index n = B[0].rows();
  if (n == 0) return out;
  if (n == 1) {
    for (int e = 0; e < int(B.size()); ++e) {
      const double v = std::abs(B[std::size_t(e)](0, 0));
      if (v > out.lower || out.product.empty()) {
        out.lower = v;
        out.product = {e};
      }
    }
    out.upper = out.lower;
    out.polytope = true;
    return out;
  }
  Search s = lyndonsearch(B);
  longsearch(s);
  out.lower = s.best;
  std::stable_sort(s.candidates.begin(), s.candidates.end(),
                   [](const auto& a, const auto& b) { return a.first.size() < b.first.size(); });
  out.product = s.candidates.empty() ? std::vector<int>{0} : s.candidates.front().first;
  if (out.lower >= enough) {
    out.upper = std::numeric_limits<double>::infinity();
    return out;
  }
  if (!(out.lower > 0)) {
    out.upper = normbound(B, 0.0);
    return out;
  }
  std::vector<Eigen::VectorXd> starts;
  for (const auto& [word, value] : s.candidates) {
    if (value < out.lower * (1 - jsrtietolerance)) continue;
    for (auto& v : leadingvectors(productof(B, word))) starts.push_back(v);
  }
  if (starts.empty()) {
    out.upper = normbound(B, out.lower);
    return out;
  }
  Matrices A;
  for (const auto& Be : B) A.push_back(Be / out.lower);
  double work = 0;
  Polytope p = closepolytope(A, starts, work);
  out.vertices = int(p.vertices.cols());
  if (!p.closed) {
    const double onpolytope = out.lower * operatornorm(A, p.vertices) * (1 + 1e-10);
    out.upper = std::min(onpolytope, normbound(B, out.lower));
    return out;
  }
  const double onpolytope = out.lower * std::max(1.0, p.maxnorm) * (1 + 1e-10);
  const Svd svd = jacobisvdfullu(p.vertices);
  const Eigen::Index rank = rankof(svd.sigma);
  if (rank == n) {
    out.upper = onpolytope;
    out.polytope = true;
    return out;
  }
  // The polytope closed in the invariant subspace S = span(U_S): the quotient acts on U_C.
  const Eigen::MatrixXd US = svd.U.leftCols(rank), UC = svd.U.rightCols(n - rank);
  Matrices quotient;
  double leak = 0, size = 0;
  for (const auto& Be : B) {
    leak = std::max(leak, (UC.transpose() * Be * US).norm());
    size = std::max(size, Be.norm());
    quotient.push_back(UC.transpose() * Be * UC);
  }
  if (leak > 1e-8 * size) {
    // S is flat, not invariant: the polytope grown again with the missing directions added,
    // small, whose images the quotient shrinks back inside.
    for (double scale : {1e-4, 1e-2}) {
      const Polytope full = closepolytope(A, withdirections(p.vertices, UC, scale), work);
      if (!closesfull(full, n)) continue;
      out.vertices = int(full.vertices.cols());
      out.upper = out.lower * std::max(1.0, full.maxnorm) * (1 + 1e-10);
      out.polytope = true;
      return out;
    }
    // Where products of growth just below the lower bound keep adding vertices, the A_e divided
    // by 1 + jsrrelaxation (a work budget of its own): the bracket is then that wide.
    Matrices relaxed;
    for (const auto& Ae : A) relaxed.push_back(Ae / (1 + jsrrelaxation));
    double relaxedwork = 0;
    const Polytope full = closepolytope(relaxed, withdirections(p.vertices, UC, 1e-4), relaxedwork);
    if (closesfull(full, n)) {
      out.vertices = int(full.vertices.cols());
      out.upper = out.lower * (1 + jsrrelaxation) * std::max(1.0, full.maxnorm) * (1 + 1e-10);
      out.polytope = true;
      out.relaxed = true;
      return out;
    }
    out.upper = normbound(B, out.lower);
    out.flat = true;
    return out;
  }
  JsrBracket q = bracket(quotient, enough);
  out.upper = std::max(onpolytope, q.upper);
  out.polytope = q.polytope;
  if (q.lower > out.lower) {
    out.lower = q.lower;
    out.product = q.product;
  }
  return out;
}

}  // namespace

double spectralradius(const Eigen::MatrixXd& A) {
  if (A.rows() == 0) return 0.0;
  if (A.rows() == 1) return std::abs(A(0, 0));
  return eigenvalues(A).cwiseAbs().maxCoeff();
}

JsrBracket jsrbracket(const std::vector<Eigen::MatrixXd>& B, double enough) {
  if (B.empty()) return {};
  return bracket(B, enough);
}

}  // namespace phiatint
