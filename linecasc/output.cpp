// The data file: one line per abscissa, its r component values beside it, each field
// "%24.16f ". The first and last lines hold the ends of the wavelet function vector's support,
//
//   x0 = (sLow + (D-1)*wLow) / (D*(D-1)),   x1 = (sHigh + (D-1)*wHigh) / (D*(D-1)),
//
// with all components 0.0; between them sample i stands at x(i) = i / D^n + x0 with the column
// 0 entries w(i)[0][0], ..., w(i)[r-1][0]. With a PhiatInt file the lines between are psi's
// own values at j / D^n instead (exactvalues.h). Before the file is opened, the disk must have
// room for all of it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "textio/diskroom.h"
#include "textio/fixedfmt.h"
#include "program/runerror.h"
#include "linecasc/linecasc.h"
#include "textio/outfile.h"
#include "linecasc/stream.h"
#include "textio/console.h"

namespace linecasc {

double supportend(int sbound, int wbound, int D) {
  std::int64_t num = std::int64_t(sbound) + std::int64_t(D - 1) * wbound;
  std::int64_t den = std::int64_t(D) * (D - 1);
  return double(num) / double(den);
}

namespace {

void putzeroline(textio::OutFile& f, double x, int r) {
  textio::putnumber(f, x, " ", 1);
  for (int j = 0; j < r; ++j) textio::putnumber(f, 0.0, " ", 1);
  textio::putbytes(f, "\n", 1);
}

// N[n] + 3 lines of r + 1 fields of 25 characters and the line break; a value wider than its
// field only adds.
double datafilebytes(int top, int r) { return (double(top) + 3) * ((double(r) + 1) * (textio::fieldwidth + 1) + 1); }

}  // namespace

void writedatafile(LineRun& run) {
  const int Gout = run.G * run.D;
  const int top = lastline(run);

  const std::string shortfall = textio::diskshortfall({{run.datapath, datafilebytes(top, run.r)}});
  if (!shortfall.empty()) throw textio::RunError(-1, textio::Kind::writefailed, shortfall);
  textio::OutFile f;
  if (!textio::openout(f, run.datapath))
    throw textio::RunError(-1, textio::Kind::notopened, "Can not open files for writing!");
  const double x0 = supportend(run.a.low, run.b.low, run.D);
  putzeroline(f, x0, run.r);
  streamsamples(run, f, x0, Gout);
  if (run.exact.on)  // the grid indices j of psi(j / Gout)
    std::fprintf(textio::console().out, "iteration=%d Size=[%lld %lld] Grid=%d\n", run.n, (long long)run.exact.first,
                (long long)run.exact.first + top, Gout);
  else
    std::fprintf(textio::console().out, "iteration=%d Size=[%d %d] Grid=%d\n", run.n, 0, top, Gout);
  putzeroline(f, supportend(run.a.high, run.b.high, run.D), run.r);
  if (!textio::closeout(f)) throw textio::RunError(-1, textio::Kind::writefailed, textio::writefailure(f));
  std::fputs("Finishing outputing data!\n", textio::console().out);
}

}  // namespace linecasc
