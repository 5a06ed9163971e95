// Masks as files, built from one-dimensional masks by tensor products, and PhiatInt files read
// back.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// A one-dimensional matrix mask: coef[k - lo] is the r x r matrix at k, row by row.
struct Mask1 {
  int lo = 0;
  int r = 1;
  std::vector<std::vector<double>> coef;
};

// A two-dimensional mask: the support, then r*r values per index pair (row by row).
struct Mask2 {
  int xlo = 0, xhi = -1, ylo = 0, yhi = -1;
  int r = 1;
  std::map<std::pair<int, int>, std::vector<double>> coef;
};

Mask1 scalar1(int lo, std::vector<double> a);
// The product mask P(k1, k2) = A(k1) (x) B(k2) (Kronecker product, components cA * rB + cB),
// whose refinable vector is phi_cA(x) phi_cB(y).
Mask2 tensor(const Mask1& A, const Mask1& B);
// A scalar mask from rows k1 = xlo.. of values at k2 = ylo..
Mask2 scalar2(int xlo, int ylo, const std::vector<std::vector<double>>& rows);
Mask2 scaled(Mask2 m, double factor);

// The file text, values written with "%.17g".
std::string masktext(const Mask2& m);
// The 1-D file text: the bounds, then the coefficients row by row.
std::string masktext(const Mask1& m);

// The cubic Hermite pair (value and slope interpolants) on -1..1, and the scalar masks.
Mask1 hermite();
Mask1 hat1();
Mask1 cubic1();
Mask1 daubechies4();
// The Courant element (the three-direction linear box spline), the three-direction quartic box
// spline, and the box spline of any directions (boxspline.h) as a scalar mask at the origin.
Mask2 courant();
Mask2 box4();
Mask2 boxspline(const std::vector<std::pair<int, int>>& dirs);
extern const std::vector<std::pair<int, int>> zwartpowell;  // e1, e2, e1 + e2, e1 - e2

// A PhiatInt file: its box and the values of every record at its absolute point.
struct PhiatInt {
  int xlo = 0, xhi = -1, ylo = 0, yhi = -1;
  std::map<std::pair<int, int>, std::vector<double>> values;
  bool ok = false;  // the text parsed and ended with the terminator
};

PhiatInt parsephiatint(const std::string& text, int r);

// Units in the last place between two doubles (0 when equal).
long long ulps(double a, double b);
