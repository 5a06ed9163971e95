// Files, in this order: data/x.dat and data/y.dat (index / 2^n of each sampled index, one per
// line), then for each component c the matrix data/mat<c>.dat of the wavelet vector and the
// matrix data/deriv<c>.dat of
//
//   D_c(x, y) = (((v(x+1, y+1) + v(x, y)) - v(x+1, y)) - v(x, y+1)) * p * p,
//
// the forward mixed second difference with mesh 1/p; its last row and column read the cells
// just beyond level n's box. A matrix line is one sampled y, its fields the sampled x.
#include "output.h"

#include <cstdio>
#include <vector>

#include "datafiles.h"

namespace {

constexpr char fieldsep[] = "  ";

void writematrix(const char* name, const OffsetGrid& v, const std::vector<int>& xs,
                 const std::vector<int>& ys) {
  textio::OutFile f;
  opendatafile(f, name);
  for (int y : ys) {
    const double* line = v.cell(0, y);
    for (int x : xs) textio::putnumber(f, line[x], fieldsep, 2);
    textio::putbytes(f, "\n", 1);
  }
  closedatafile(f);
}

void writederivative(const char* name, const OffsetGrid& v, const std::vector<int>& xs,
                     const std::vector<int>& ys, int p) {
  textio::OutFile f;
  opendatafile(f, name);
  for (int y : ys) {
    for (int x : xs) {
      double d = (((v.at(x + 1, y + 1) + v.at(x, y)) - v.at(x + 1, y)) - v.at(x, y + 1)) * p * p;
      textio::putnumber(f, d, fieldsep, 2);
    }
    textio::putbytes(f, "\n", 1);
  }
  closedatafile(f);
}

}  // namespace

void writeoutput(RunValues& run) {
  auto [xs, ys] = startoutput(run);
  writecoordinates("data/x.dat", xs, run.p, nullptr, nullptr);
  writecoordinates("data/y.dat", ys, run.p, nullptr, nullptr);
  for (int c = 0; c < run.r; ++c) {
    run.matname[8] = char(48 + c);
    writematrix(run.matname, run.nextgrid[std::size_t(c)], xs, ys);
  }
  std::fputs("Output derivative data: deriv1.dat, deriv2.dat,...\n", stdout);
  for (int c = 0; c < run.r; ++c) {
    run.derivname[10] = char(48 + c);
    writederivative(run.derivname, run.nextgrid[std::size_t(c)], xs, ys, run.p);
  }
}
