// data/x.dat: psixlo, x / 2^n for each sampled x, psixhi; data/y.dat likewise. Each
// data/mat<c>.dat has nx + 2 fields on ny + 2 lines: a line of zeros above and below, and a
// zero before and after the values of every line, so the border stands at the support's ends.
#include "framedoutput.h"

#include <cstdio>
#include <vector>

#include "datafiles.h"

namespace {

void putborderline(textio::OutFile& f, const char* first, std::size_t firstlen, std::size_t nx) {
  textio::putbytes(f, first, firstlen);
  for (std::size_t i = 0; i < nx; ++i) textio::putbytes(f, "0.0  ", 5);
  textio::putbytes(f, " 0.0\n", 5);
}

void writeframedmatrix(const char* name, const OffsetGrid& v, const std::vector<int>& xs,
                       const std::vector<int>& ys) {
  textio::OutFile f;
  opendatafile(f, name);
  putborderline(f, "0.0  ", 5, xs.size());
  for (int y : ys) {
    textio::putbytes(f, "0.0 ", 4);
    const double* line = v.cell(0, y);
    for (int x : xs) textio::putnumber(f, line[x], "  ", 2);
    textio::putbytes(f, " 0.0\n", 5);
  }
  putborderline(f, "0.0 ", 4, xs.size());
  closedatafile(f);
}

}  // namespace

void writeframedoutput(RunValues& run) {
  auto [xs, ys] = startoutput(run);
  writecoordinates("data/x.dat", xs, run.p, &run.psixlo, &run.psixhi);
  writecoordinates("data/y.dat", ys, run.p, &run.psiylo, &run.psiyhi);
  for (int c = 0; c < run.r; ++c) {
    run.matname[8] = char(48 + c);
    writeframedmatrix(run.matname, run.nextgrid[std::size_t(c)], xs, ys);
  }
}
