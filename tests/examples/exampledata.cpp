/*
 * Gives the example tests their matrix arithmetic, their file readers and the tables of examples
 * with closed forms. The arithmetic expects square matrices of equal size and takes that size from
 * the left operand. The readers throw when a file cannot be opened, and the mask readers turn
 * coefficients into matrices addressed by absolute index. The tables are built on the first call
 * and live until the program ends, so references to them stay valid.
 */
#include "tests/examples/exampledata.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

Matrix zeros(int r) { return Matrix(r, std::vector<double>(r, 0.0)); }

Matrix identity(int r) {
  Matrix m = zeros(r);
  for (int i = 0; i < r; ++i) m[i][i] = 1.0;
  return m;
}

Matrix operator+(const Matrix& a, const Matrix& b) {
  Matrix m = a;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a.size(); ++j) m[i][j] += b[i][j];
  return m;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix m = zeros(static_cast<int>(a.size()));
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a.size(); ++j)
      for (size_t k = 0; k < a.size(); ++k) m[i][j] += a[i][k] * b[k][j];
  return m;
}

Matrix transpose(const Matrix& a) {
  Matrix m = a;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a.size(); ++j) m[i][j] = a[j][i];
  return m;
}

Values matvec(const Matrix& a, const Values& v) {
  Values w(a.size(), 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a.size(); ++j) w[i] += a[i][j] * v[j];
  return w;
}

double maxabs(const Matrix& a) {
  double m = 0;
  for (auto& row : a)
    for (double v : row) m = std::max(m, std::abs(v));
  return m;
}

// Gaussian elimination with partial pivoting, on a copy because it overwrites the matrix. The
// determinant is the product of the pivots, negated once per row swap: {{0, 1}, {1, 0}} swaps once
// and gives -1. std::abs is the magnitude for complex entries, so one template serves both types.
template <class T>
static T gaussdet(std::vector<std::vector<T>> a) {
  size_t n = a.size();
  T d = 1;
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t i = c + 1; i < n; ++i)
      if (std::abs(a[i][c]) > std::abs(a[p][c])) p = i;
    // The largest candidate being zero means the column is zero from the diagonal down, so the
    // determinant is zero; returning here also avoids dividing by it.
    if (std::abs(a[p][c]) == 0) return 0;
    if (p != c) std::swap(a[p], a[c]), d = -d;
    d *= a[c][c];
    for (size_t i = c + 1; i < n; ++i) {
      T f = a[i][c] / a[c][c];
      for (size_t j = c; j < n; ++j) a[i][j] -= f * a[c][j];
    }
  }
  return d;
}

double det(Matrix a) { return gaussdet(std::move(a)); }
std::complex<double> det(std::vector<std::vector<std::complex<double>>> a) {
  return gaussdet(std::move(a));
}

// (-q, p) is perpendicular to the row (p, q), and when lambda is an eigenvalue the other row is
// parallel to it. For {{1, 1}, {0, 2}} and lambda 2 the first row becomes (-1, 1), giving (-1,
// -1). The result is not normalised.
Values nullvector(const Matrix& a, double lambda) {
  if (a.size() == 1) return {1.0};
  if (a.size() != 2) throw std::runtime_error("nullvector: r must be 1 or 2");
  double p = a[0][0] - lambda, q = a[0][1], s = a[1][0], t = a[1][1] - lambda;
  // The row of larger size fixes the direction; a zero matrix leaves every vector.
  if (std::hypot(p, q) >= std::hypot(s, t)) return std::hypot(p, q) == 0 ? Values{1, 0} : Values{-q, p};
  return {-t, s};
}

static std::ifstream openfile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  return in;
}

Mask1 readmask1(const std::string& path, int r) {
  auto in = openfile(path);
  Mask1 m;
  in >> m.lo >> m.hi;
  for (int k = m.lo; k <= m.hi; ++k) {
    Matrix c = zeros(r);
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < r; ++j) in >> c[i][j];
    m.c.push_back(c);
  }
  // One check after the loop is enough, because a stream that has failed stays failed.
  if (!in) throw std::runtime_error("short mask file " + path);
  return m;
}

Matrix Mask2::at(int k1, int k2, int r) const {
  auto it = c.find({k1, k2});
  return it == c.end() ? zeros(r) : it->second;
}

// Records hold offsets from the box's low corner: with k1lo = -1, i = 2 is stored under 1. With r
// values per record instead of r * r, only row 0 of the matrix is filled. A repeated index pair
// keeps its last record.
Mask2 readmask2(const std::string& path, int r, int valuesperrecord) {
  auto in = openfile(path);
  Mask2 m;
  in >> m.k1lo >> m.k1hi >> m.k2lo >> m.k2hi;
  int i, j;
  while (in >> i && i >= 0) {
    in >> j;
    Matrix c = zeros(r);
    for (int v = 0; v < valuesperrecord; ++v) in >> c[v / r][v % r];
    if (!in) throw std::runtime_error("short record in " + path);
    m.c[{m.k1lo + i, m.k2lo + j}] = c;
  }
  return m;
}

// ---- closed forms

static double hat(double t) { return std::max(0.0, 1.0 - std::abs(t - 1.0)); }   // on [0, 2]
static double centredhat(double t) { return std::max(0.0, 1.0 - std::abs(t)); }  // on [-1, 1]

// With u = min(t, 4 - t), t = 3 gives u = 1 and 1/6, while t = 2 gives u = 2 and 2/3, the values
// listed in examples1. Outside the support u is not positive.
static double cubicbspline(double t) {  // on [0, 4], pieces by the symmetry about 2
  double u = std::min(t, 4.0 - t);
  if (u <= 0) return 0.0;
  if (u <= 1) return u * u * u / 6.0;
  return ((-3.0 * u + 12.0) * u * u - 12.0 * u + 4.0) / 6.0;
}

static Values hermite(double x) {  // value and slope interpolants on [-1, 1]
  double a = std::abs(x);
  if (a >= 1) return {0.0, 0.0};
  return {(1 - a) * (1 - a) * (1 + 2 * a), x * (1 - a) * (1 - a)};
}

// The |u + v| term cuts two corners off the square: (1.5, 0.5) gives 0.5, but (1.5, 1.5) gives 0.
static double courant(double x, double y) {  // three-direction linear box spline, peak (1, 1)
  double u = x - 1, v = y - 1;
  return std::max(0.0, 1.0 - std::max({std::abs(u), std::abs(v), std::abs(u + v)}));
}

// A nullptr phi becomes an empty function, which the tests read as no closed form. The
// two-component examples keep sumrule 0 because the moment check reads only entry [0][0] of each
// coefficient.
const std::vector<Example1>& examples1() {
  static const double s = std::sqrt(3.0);
  static const std::vector<Example1> table = {
      {"hat", 1, 2, [](double t) { return Values{hat(t)}; }, {{1, {1.0}}}, 2, false, 0},
      {"bspline3", 1, 2, [](double t) { return Values{cubicbspline(t)}; },
       {{1, {1.0 / 6}}, {2, {2.0 / 3}}, {3, {1.0 / 6}}}, 4, false, 4},
      {"hat3", 1, 3, [](double t) { return Values{hat(t)}; }, {{1, {1.0}}}, 2, false, 8},
      {"daub4", 1, 2, nullptr, {{1, {(1 + s) / 2}}, {2, {(1 - s) / 2}}}, 2, true, 0},
      {"hermite", 2, 2, hermite, {{0, {1.0, 0.0}}}, 0, false, 0},
      {"ghm", 2, 2, nullptr, {}, 0, true, 0},
  };
  return table;
}

const std::vector<Example2>& examples2() {
  static const std::vector<Example2> table = {
      {"hat", 1, [](double x, double y) { return Values{hat(x) * hat(y)}; }, false, 0},
      {"daub4", 1, nullptr, true, 0},
      {"bspline3", 1, [](double x, double y) { return Values{cubicbspline(x) * cubicbspline(y)}; },
       false, 8},
      {"courant", 1, [](double x, double y) { return Values{courant(x, y)}; }, false, 0},
      {"box4", 1, nullptr, false, 0},
      {"hermhat", 2,
       [](double x, double y) {
         Values h = hermite(x);
         return Values{h[0] * centredhat(y), h[1] * centredhat(y)};
       },
       false, 0},
  };
  return table;
}

std::string examplefile(const std::string& dim, const std::string& name, const std::string& kind) {
  return std::string(EXAMPLES_DIR) + "/" + dim + "/" + name + "_" + kind + ".txt";
}

std::vector<std::vector<double>> readtable(const std::string& path) {
  auto in = openfile(path);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v;
    while (fields >> v) row.push_back(v);
    // Reading a line stops at the first field that is not a number, so a line that begins with
    // text is dropped too.
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}
