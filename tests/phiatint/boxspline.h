// The box spline of a multiset of directions xi in Z^2 as a mask for the dilation 2I: the
// coefficients of 4 * prod over xi of (1 + z^xi) / 2, so that they sum to 4. The Zwart-Powell
// element is the box spline of e1, e2, e1 + e2, e1 - e2. Shared by the tests and the benchmark.
#pragma once

#include <map>
#include <utility>
#include <vector>

using BoxCoefficients = std::map<std::pair<int, int>, double>;

inline BoxCoefficients boxsplinecoefficients(const std::vector<std::pair<int, int>>& dirs) {
  BoxCoefficients c{{{0, 0}, 4.0}};
  for (auto [a, b] : dirs) {
    BoxCoefficients next;
    for (auto [k, v] : c) {
      next[k] += v / 2;
      next[{k.first + a, k.second + b}] += v / 2;
    }
    c = next;
  }
  return c;
}

// The smallest box [xlo, xhi] x [ylo, yhi] holding every coefficient and the origin.
struct BoxBounds {
  int xlo = 0, xhi = 0, ylo = 0, yhi = 0;
};

inline BoxBounds boxbounds(const BoxCoefficients& c) {
  BoxBounds b;
  for (auto [k, v] : c) {
    b.xlo = k.first < b.xlo ? k.first : b.xlo;
    b.ylo = k.second < b.ylo ? k.second : b.ylo;
    b.xhi = k.first > b.xhi ? k.first : b.xhi;
    b.yhi = k.second > b.yhi ? k.second : b.yhi;
  }
  return b;
}
