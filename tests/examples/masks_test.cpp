// The coefficients of every bundled example, checked against the mathematics they come from:
// the normalisation of the scaling mask, the sum rules, a wavelet with zero mean that
// completes the scaling mask, orthogonality where it holds, the refinement equation of the
// closed forms, and the values at the integer points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/examples/exampledata.h"

namespace {

// An absolute bound, about 45 times the spacing of doubles at 1. Tests whose terms grow larger
// multiply it by a matching scale.
constexpr double tol = 1e-14;

// ---------------------------------------------------------------- one dimension

struct Loaded1 {
  Example1 ex;
  // a is the scaling mask and b the wavelet mask; the tests unpack the members in this order.
  Mask1 a, b;
};

// The mask file does not state r, so ex.r must match what was written there or the coefficients
// are split wrongly.
Loaded1 load(const Example1& ex) {
  return {ex, readmask1(examplefile("1d", ex.name, "scaling"), ex.r),
          readmask1(examplefile("1d", ex.name, "wavelet"), ex.r)};
}

Matrix total(const Mask1& m, int r) {
  Matrix s = zeros(r);
  for (auto& c : m.c) s = s + c;
  return s;
}

// One fixture per set of examples a property holds for.
class Masks1 : public ::testing::TestWithParam<Example1> {};
// TEST_P binds a test to the fixture it names, so deriving from Masks1 shares the parameter type
// without running the Masks1 tests again.
class Masks1Dilation2 : public Masks1 {};
class Masks1Orthogonal : public Masks1 {};
class Masks1ClosedForm : public Masks1 {};
class Masks1IntegerValues : public Masks1 {};

TEST_P(Masks1, ScalingSumHasTheDilationAsLargestEigenvalue) {
  auto [ex, a, b] = load(GetParam());
  Matrix s = total(a, ex.r);
  Matrix shifted = s;
  for (int i = 0; i < ex.r; ++i) shifted[i][i] -= ex.d;
  // d is an eigenvalue of the sum exactly when det(s - d I) is zero. The bound grows with d * d
  // because for r = 2 the determinant is a difference of products of entries.
  EXPECT_NEAR(det(shifted), 0.0, tol * ex.d * ex.d);
  if (ex.r == 2) {
    // The trace is the sum of both eigenvalues, so taking d from it leaves the other one, which
    // must be smaller than d in size.
    EXPECT_LT(std::abs(s[0][0] + s[1][1] - ex.d), ex.d);  // the other eigenvalue
  }
}

TEST_P(Masks1, SumRules) {
  auto [ex, a, b] = load(GetParam());
  // nullvector finds right eigenvectors; the transpose turns that into the left eigenvector u the
  // sum rules are stated with.
  Values u = nullvector(transpose(total(a, ex.r)), ex.d);
  // Order one: u^T times the sum over each residue class of k mod d is u^T.
  for (int j = 0; j < ex.d; ++j) {
    Matrix m = zeros(ex.r);
    // The remainder keeps the sign of its left side in C++, so d is added before the second one:
    // for k = -1, j = 0, d = 2 the steps are -1, 1, 1, and k is rightly left out.
    for (int k = a.lo; k <= a.hi; ++k)
      if (((k - j) % ex.d + ex.d) % ex.d == 0) m = m + a.at(k, ex.r);
    Values w = matvec(transpose(m), u);
    for (int i = 0; i < ex.r; ++i) EXPECT_NEAR(w[i], u[i], tol) << "residue " << j;
  }
  // Scalar masks of higher order: the moments sum_k a_(dk+j) (dk+j)^q agree for every j.
  for (int q = 0; q < ex.sumrule; ++q) {
    // moment[j] collects the indices with residue j, and each class is compared with class 0. The
    // bound is scaled by (hi + 1)^q because the powers of k grow with q.
    std::vector<double> moment(ex.d, 0.0);
    for (int k = a.lo; k <= a.hi; ++k) moment[((k % ex.d) + ex.d) % ex.d] += a.at(k, 1)[0][0] * std::pow(k, q);
    for (int j = 1; j < ex.d; ++j) EXPECT_NEAR(moment[j], moment[0], tol * std::pow(a.hi + 1, q)) << "q " << q;
  }
}

TEST_P(Masks1, WaveletHasZeroMean) {
  auto [ex, a, b] = load(GetParam());
  // The integral of the wavelet is the total of b applied to the integral of phi, up to a factor.
  // Only the direction matters, since a zero result stays zero under scaling; here the right
  // eigenvector is needed, so there is no transpose.
  Values mean = nullvector(total(a, ex.r), ex.d);  // direction of the integral of phi
  Values w = matvec(total(b, ex.r), mean);
  for (double v : w) EXPECT_NEAR(v, 0.0, tol);
}

// For dilation 2 the wavelet completes the scaling mask when the modulation matrix
// [[A(z), A(-z)], [B(z), B(-z)]] is invertible on the whole unit circle.
// (Dilation d needs d - 1 wavelets, so the property is one of dilation 2 alone.)
TEST_P(Masks1Dilation2, WaveletCompletesTheScalingMask) {
  auto [ex, a, b] = load(GetParam());
  using C = std::complex<double>;
  // Entry (i, j) of the sum of coefficient k times z^k. Negative k is fine because z lies on the
  // unit circle and is not zero.
  auto symbol = [&](const Mask1& m, C z, int i, int j) {
    C s = 0;
    for (int k = m.lo; k <= m.hi; ++k) s += m.at(k, ex.r)[i][j] * std::pow(z, k);
    return s;
  };
  double smallest = 1e300;
  // Half-degree steps round the circle: step 360 gives z = -1 and step 719 is the last before z
  // returns to 1.
  for (int step = 0; step < 720; ++step) {
    C z = std::polar(1.0, step * std::numbers::pi / 360);
    std::vector<std::vector<C>> m(2 * ex.r, std::vector<C>(2 * ex.r));
    for (int i = 0; i < ex.r; ++i)
      for (int j = 0; j < ex.r; ++j) {
        // The r x r blocks sit side by side: the scaling mask fills the upper r rows and the
        // wavelet the lower, with z in the left half and -z in the right.
        m[i][j] = symbol(a, z, i, j);
        m[i][j + ex.r] = symbol(a, -z, i, j);
        m[i + ex.r][j] = symbol(b, z, i, j);
        m[i + ex.r][j + ex.r] = symbol(b, -z, i, j);
      }
    smallest = std::min(smallest, std::abs(det(m)));
  }
  // The circle is only sampled, so the bound is well above rounding error rather than just above
  // zero.
  EXPECT_GT(smallest, 1e-3);
}

TEST_P(Masks1Orthogonal, FiltersAreOrthogonal) {
  auto [ex, a, b] = load(GetParam());
  int r = ex.r;
  // Sum over k of x_k times the transpose of y_(k+2m). Mask1::at returns zeros outside the mask,
  // so shifted indices need no range check. The fixed 2 is the dilation, which both orthogonal
  // examples have.
  auto correlate = [&](const Mask1& x, const Mask1& y, int m) {
    Matrix s = zeros(r);
    for (int k = x.lo; k <= x.hi; ++k) s = s + x.at(k, r) * transpose(y.at(k + 2 * m, r));
    return s;
  };
  // A mask of up to eight coefficients does not overlap itself beyond shift 3. At shift 0 the
  // product must be twice the identity, and zero at the others.
  for (int m = -3; m <= 3; ++m) {
    Matrix want = m == 0 ? identity(r) : zeros(r);
    for (auto& row : want)
      for (double& v : row) v *= 2;
    // The explicit tuple on the first entry gives the list its element type, which the second
    // braced entry then takes. Pointers avoid copying the masks.
    for (auto [x, y, what] : {std::tuple{&a, &a, "a a"}, {&b, &b, "b b"}}) {
      Matrix got = correlate(*x, *y, m);
      for (int i = 0; i < r; ++i)
        for (int j = 0; j < r; ++j) EXPECT_NEAR(got[i][j], want[i][j], tol) << what << " shift " << m;
    }
    EXPECT_NEAR(maxabs(correlate(a, b, m)), 0.0, tol) << "a b shift " << m;
  }
}

TEST_P(Masks1ClosedForm, ClosedFormSatisfiesTheRefinementEquation) {
  auto [ex, a, b] = load(GetParam());
  double worst = 0;
  // t runs from about -2.06 to 6.19. The largest error is kept and tested once after the loop, so
  // a wrong mask gives one failure rather than hundreds.
  for (int j = -200; j <= 600; ++j) {  // t = j / 97 covers every support here, off the dyadics
    double t = j / 97.0;
    Values sum(ex.r, 0.0);
    for (int k = a.lo; k <= a.hi; ++k) {
      // The refinement equation: phi(t) is the sum over k of a_k phi(d t - k).
      Values term = matvec(a.at(k, ex.r), ex.phi(ex.d * t - k));
      for (int i = 0; i < ex.r; ++i) sum[i] += term[i];
    }
    Values want = ex.phi(t);
    for (int i = 0; i < ex.r; ++i) worst = std::max(worst, std::abs(sum[i] - want[i]));
  }
  EXPECT_LT(worst, tol);
}

TEST_P(Masks1IntegerValues, IntegerValuesAreTheRefinementFixedPoint) {
  auto [ex, a, b] = load(GetParam());
  // Integers missing from the table count as zero, which lets the loop below also check points
  // outside the support.
  auto v = [&](int j) { auto it = ex.atint.find(j); return it == ex.atint.end() ? Values(ex.r, 0.0) : it->second; };
  Values total(ex.r, 0.0);
  // The support of phi runs from lo / (d - 1) to hi / (d - 1), widened here by 2 on both sides.
  // With d = 3 and hi = 4 it ends at 2 and the loop at 4.
  for (int j = a.lo / (ex.d - 1) - 2; j <= a.hi / (ex.d - 1) + 2; ++j) {
    Values sum(ex.r, 0.0);
    for (int k = a.lo; k <= a.hi; ++k) {
      // For integer j the argument d * j - k is an integer as well, so the table alone closes the
      // equation and examples without a closed form can be tested.
      Values term = matvec(a.at(k, ex.r), v(ex.d * j - k));
      for (int i = 0; i < ex.r; ++i) sum[i] += term[i];
    }
    for (int i = 0; i < ex.r; ++i) {
      EXPECT_NEAR(sum[i], v(j)[i], tol) << "phi(" << j << ")";
      if (ex.phi) {
        EXPECT_NEAR(ex.phi(j)[i], v(j)[i], tol) << "closed form at " << j;
      }
      total[i] += v(j)[i];
    }
  }
  EXPECT_NEAR(total[0], 1.0, tol);  // partition of unity (component 0 of the Hermite pair)
}

// googletest needs unique parameter names made of letters, digits and underscores, so names added
// to the tables must keep to that.
std::string name1(const ::testing::TestParamInfo<Example1>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Examples, Masks1, ::testing::ValuesIn(examples1()), name1);
// This filter leaves out hat3, the one example with dilation 3.
INSTANTIATE_TEST_SUITE_P(Examples, Masks1Dilation2,
                         ::testing::ValuesIn(where(examples1(), [](auto& ex) { return ex.d == 2; })), name1);
INSTANTIATE_TEST_SUITE_P(Examples, Masks1Orthogonal,
                         ::testing::ValuesIn(where(examples1(), [](auto& ex) { return ex.orthogonal; })), name1);
INSTANTIATE_TEST_SUITE_P(Examples, Masks1ClosedForm,
                         ::testing::ValuesIn(where(examples1(), [](auto& ex) { return bool(ex.phi); })), name1);
// Examples with an empty atint must stay out: all their values would read as zero and the final
// sum could not be 1.
INSTANTIATE_TEST_SUITE_P(Examples, Masks1IntegerValues,
                         ::testing::ValuesIn(where(examples1(), [](auto& ex) { return !ex.atint.empty(); })),
                         name1);

// ---------------------------------------------------------------- two dimensions

struct Loaded2 {
  Example2 ex;
  // p is the scaling mask, q the wavelet mask and start the values of phi at integer points.
  Mask2 p, q, start;
};

// The phiatint file has one value per component, r in a record, where the masks have r * r.
Loaded2 load(const Example2& ex) {
  return {ex, readmask2(examplefile("2d", ex.name, "scaling"), ex.r, ex.r * ex.r),
          readmask2(examplefile("2d", ex.name, "wavelet"), ex.r, ex.r * ex.r),
          readmask2(examplefile("2d", ex.name, "phiatint"), ex.r, ex.r)};
}

Matrix total(const Mask2& m, int r) {
  Matrix s = zeros(r);
  // Pairs absent from the map are zero, so the stored entries give the full sum.
  for (auto& [k, c] : m.c) s = s + c;
  return s;
}

class Masks2 : public ::testing::TestWithParam<Example2> {};
class Masks2Orthogonal : public Masks2 {};
class Masks2ClosedForm : public Masks2 {};

TEST_P(Masks2, ScalingSumHasFourAsLargestEigenvalue) {
  auto [ex, p, q, start] = load(GetParam());
  Matrix s = total(p, ex.r);
  Matrix shifted = s;
  for (int i = 0; i < ex.r; ++i) shifted[i][i] -= 4;
  // Dilation 2 in both directions makes the eigenvalue 2 * 2 = 4, and the bound is scaled by its
  // square.
  EXPECT_NEAR(det(shifted), 0.0, tol * 16);
  if (ex.r == 2) {
    EXPECT_LT(std::abs(s[0][0] + s[1][1] - 4), 4);
  }
}

TEST_P(Masks2, SumRulesOnTheFourCosets) {
  auto [ex, p, q, start] = load(GetParam());
  Values u = nullvector(transpose(total(p, ex.r)), 4);
  for (int j1 = 0; j1 < 2; ++j1)
    for (int j2 = 0; j2 < 2; ++j2) {
      // The & 1 test also works for negative differences, since -1 & 1 is 1, so the sign
      // correction of the one-dimensional test is not needed.
      Matrix m = zeros(ex.r);
      for (auto& [k, c] : p.c)
        if (((k.first - j1) & 1) == 0 && ((k.second - j2) & 1) == 0) m = m + c;
      Values w = matvec(transpose(m), u);
      for (int i = 0; i < ex.r; ++i) EXPECT_NEAR(w[i], u[i], tol) << "coset " << j1 << j2;
    }
}

TEST_P(Masks2, WaveletHasZeroMeanAndABoxThatHoldsPhi) {
  auto [ex, p, q, start] = load(GetParam());
  Values w = matvec(total(q, ex.r), nullvector(total(p, ex.r), 4));
  for (double v : w) EXPECT_NEAR(v, 0.0, tol);
  // Every level's box is the wavelet vector's support ((k + w) / 2 at each end); it holds the
  // support of phi, [k1lo, k1hi] x [k2lo, k2hi], when the wavelet box contains the scaling box.
  EXPECT_LE(q.k1lo, p.k1lo);
  EXPECT_GE(q.k1hi, p.k1hi);
  EXPECT_LE(q.k2lo, p.k2lo);
  EXPECT_GE(q.k2hi, p.k2hi);
}

TEST_P(Masks2Orthogonal, FiltersAreOrthogonal) {
  auto [ex, p, q, start] = load(GetParam());
  for (int m1 = -2; m1 <= 2; ++m1)
    for (int m2 = -2; m2 <= 2; ++m2) {
      Matrix pp = zeros(ex.r), qq = zeros(ex.r), pq = zeros(ex.r);
      // Walking the stored entries of one mask is enough: an absent coefficient would only add a
      // zero product, and Mask2::at gives zeros for shifted indices not stored.
      for (auto& [k, c] : p.c) {
        pp = pp + c * transpose(p.at(k.first + 2 * m1, k.second + 2 * m2, ex.r));
        pq = pq + c * transpose(q.at(k.first + 2 * m1, k.second + 2 * m2, ex.r));
      }
      for (auto& [k, c] : q.c) qq = qq + c * transpose(q.at(k.first + 2 * m1, k.second + 2 * m2, ex.r));
      double want = m1 == 0 && m2 == 0 ? 4.0 : 0.0;
      // Comparing entry [0][0] alone covers the whole matrix only for r = 1, which holds for
      // daub4, the one orthogonal example in the table. One with r = 2 would need every entry
      // compared.
      EXPECT_NEAR(pp[0][0], want, tol);
      EXPECT_NEAR(qq[0][0], want, tol);
      EXPECT_NEAR(pq[0][0], 0.0, tol);
    }
}

// The right-hand side of the refinement equation at (x, y). A non-empty phi is evaluated directly
// and v may then be null; otherwise v is looked up, and x and y must be integers because the casts
// drop any fraction.
Values refine(const Mask2& p, int r, const std::function<Values(int, int)>& v, double x, double y,
              const Phi2& phi) {
  Values sum(r, 0.0);
  for (auto& [k, c] : p.c) {
    Values term = phi ? matvec(c, phi(2 * x - k.first, 2 * y - k.second))
                      : matvec(c, v(static_cast<int>(2 * x) - k.first, static_cast<int>(2 * y) - k.second));
    for (int i = 0; i < r; ++i) sum[i] += term[i];
  }
  return sum;
}

TEST_P(Masks2ClosedForm, ClosedFormSatisfiesTheRefinementEquation) {
  auto [ex, p, q, start] = load(GetParam());
  double worst = 0;
  // The points run from about -0.98 to 4.88 in x, past 4 where the cubic spline ends. Different
  // denominators for x and y keep the grid off the diagonal x = y except where both are zero or
  // share a whole value.
  for (int i = -40; i <= 200; i += 3)
    for (int j = -40; j <= 200; j += 3) {
      double x = i / 41.0, y = j / 43.0;
      Values got = refine(p, ex.r, nullptr, x, y, ex.phi), want = ex.phi(x, y);
      for (int c = 0; c < ex.r; ++c) worst = std::max(worst, std::abs(got[c] - want[c]));
    }
  EXPECT_LT(worst, tol);
}

TEST_P(Masks2, IntegerValuesAreTheRefinementFixedPoint) {
  auto [ex, p, q, start] = load(GetParam());
  auto v = [&](int x, int y) {
    Matrix m = start.at(x, y, ex.r);
    Values w(ex.r);
    // c is below r, so this reads row 0, the row readmask2 fills when a record has r values.
    for (int c = 0; c < ex.r; ++c) w[c] = m[c / ex.r][c % ex.r];
    return w;
  };
  double sum0 = 0;
  // With dilation 2 the support of phi lies in the scaling mask's box; the margin of 2 checks that
  // the values just outside are zero on both sides of the equation.
  for (int x = p.k1lo - 2; x <= p.k1hi + 2; ++x)
    for (int y = p.k2lo - 2; y <= p.k2hi + 2; ++y) {
      Values got = refine(p, ex.r, v, x, y, nullptr), want = v(x, y);
      for (int c = 0; c < ex.r; ++c) {
        EXPECT_NEAR(got[c], want[c], tol) << "phi(" << x << ", " << y << ")";
        if (ex.phi) {
          EXPECT_NEAR(ex.phi(x, y)[c], want[c], tol) << "closed form at " << x << ", " << y;
        }
      }
      sum0 += want[0];
    }
  // Component 0 must sum to 1 over the integers, which fixes the scale that the linear refinement
  // equation leaves open.
  EXPECT_NEAR(sum0, 1.0, tol);
}

std::string name2(const ::testing::TestParamInfo<Example2>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Examples, Masks2, ::testing::ValuesIn(examples2()), name2);
INSTANTIATE_TEST_SUITE_P(Examples, Masks2Orthogonal,
                         ::testing::ValuesIn(where(examples2(), [](auto& ex) { return ex.orthogonal; })), name2);
// daub4 and box4 have no closed form and are left out here; calling their empty phi would throw.
INSTANTIATE_TEST_SUITE_P(Examples, Masks2ClosedForm,
                         ::testing::ValuesIn(where(examples2(), [](auto& ex) { return bool(ex.phi); })), name2);

}  // namespace
