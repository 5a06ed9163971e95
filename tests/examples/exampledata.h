// The bundled example masks: readers for their files, the table of examples with what is
// known about each function, and small linear algebra for the checks.
#pragma once

#include <complex>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using Matrix = std::vector<std::vector<double>>;  // r x r, row by row
using Values = std::vector<double>;               // one value per component

Matrix zeros(int r);
Matrix identity(int r);
Matrix operator+(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix transpose(const Matrix& a);
Values matvec(const Matrix& a, const Values& v);
double maxabs(const Matrix& a);
double det(Matrix a);
std::complex<double> det(std::vector<std::vector<std::complex<double>>> a);
// A non-zero v with (a - lambda I) v = 0 for r = 1 or 2, when lambda is an eigenvalue.
Values nullvector(const Matrix& a, double lambda);

// 1-D mask file: "lo hi" then (hi - lo + 1) r x r coefficients, row by row.
struct Mask1 {
  int lo = 0, hi = -1;
  std::vector<Matrix> c;  // c[k - lo]
  Matrix at(int k, int r) const { return k < lo || k > hi ? zeros(r) : c[k - lo]; }
};
Mask1 readmask1(const std::string& path, int r);

// 2-D mask or PhiatInt file: the box, then records "i j values", ended by a negative i.
struct Mask2 {
  int k1lo = 0, k1hi = -1, k2lo = 0, k2hi = -1;
  std::map<std::pair<int, int>, Matrix> c;  // absolute index pairs; absent pairs are zero
  Matrix at(int k1, int k2, int r) const;
};
Mask2 readmask2(const std::string& path, int r, int valuesperrecord);

// Vector-valued closed forms.
using Phi1 = std::function<Values(double)>;
using Phi2 = std::function<Values(double, double)>;

struct Example1 {
  std::string name;  // examples/1d/<name>_scaling.txt and <name>_wavelet.txt
  int r, d;
  Phi1 phi;                      // closed form, or empty
  std::map<int, Values> atint;   // phi at the integers where non-zero (empty: not used)
  int sumrule;                   // scalar masks: order of the sum rules that hold
  bool orthogonal;
  int ulps;                      // deep-level samples: 0 exact, else allowed error in ulps
};

struct Example2 {
  std::string name;  // examples/2d/<name>_scaling.txt, _wavelet.txt and _phiatint.txt
  int r;
  Phi2 phi;          // closed form, or empty
  bool orthogonal;
  int ulps;
};

const std::vector<Example1>& examples1();
const std::vector<Example2>& examples2();

// The examples a property holds for: each property is instantiated over these alone.
template <class Example, class Holds>
std::vector<Example> where(const std::vector<Example>& all, Holds holds) {
  std::vector<Example> some;
  for (const Example& ex : all)
    if (holds(ex)) some.push_back(ex);
  return some;
}

// Test output names an example by its name.
inline void PrintTo(const Example1& ex, std::ostream* os) { *os << ex.name; }
inline void PrintTo(const Example2& ex, std::ostream* os) { *os << ex.name; }
std::string examplefile(const std::string& dim, const std::string& name, const std::string& kind);

// Numbers of a text file, line by line (empty lines dropped).
std::vector<std::vector<double>> readtable(const std::string& path);
