// data/x.dat: psixlo, x / 2^n for each sampled x, psixhi; data/y.dat likewise. Each
// data/mat<c>.dat has nx + 2 fields on ny + 2 lines: a line of zeros above and below, and a
// zero before and after the values of every line, so the border stands at the support's ends.
// Every file is opened first, in this order; the matrix files are then written side by side as
// the rows of level n are computed.
#include "gridjet/framedoutput.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "grid2d/datafiles.h"
#include "textio/fixedfmt.h"

using namespace grid2d;

namespace gridjet {

namespace {

void putborderline(textio::OutFile& f, const char* first, std::size_t firstlen, std::size_t nx) {
  textio::putbytes(f, first, firstlen);
  for (std::size_t i = 0; i < nx; ++i) textio::putbytes(f, "0.0  ", 5);
  textio::putbytes(f, " 0.0\n", 5);
}

}  // namespace

std::vector<textio::PlannedFile> plannedframedfiles(const RunValues& run) {
  const Box& b = run.level[std::size_t(run.n)];
  double nx = sampledcount(b.xlo, b.xhi, run.ratio), ny = sampledcount(b.ylo, b.yhi, run.ratio);
  // A coordinate line is a field and its line break; a matrix field has two blanks after it, a
  // line of values the framing "0.0 " and " 0.0\n" (9 bytes), a border line 5 bytes a field.
  const double line = textio::fieldwidth + 1, field = textio::fieldwidth + 2;
  std::vector<textio::PlannedFile> files = {{"data/x.dat", (nx + 2) * line}, {"data/y.dat", (ny + 2) * line}};
  for (int c = 0; c < run.r; ++c)
    files.push_back({componentfile("data/mat", c), (5 * nx + 10) + ny * (field * nx + 9) + (5 * nx + 9)});
  return files;
}

void planframedoutput(const RunValues& run, const SampleCounts& counts, textio::MemoryPlan& plan) {
  // r framed files of nx values, from the sampled columns alone.
  StreamNeed need;
  need.r = run.r;
  need.ratio = run.ratio;
  need.files = run.r;
  need.fields = counts.nx;
  need.rows = counts.ny;
  need.cols = counts.nx;
  planmatrixstream(need, plan);
  // The data files' buffers: all of them while the coordinates are written, before the stream;
  // the matrix files' through it.
  plan.beside += double(run.r) * double(textio::outbufsize);
  plan.cascade = std::max(plan.cascade, plan.beside + 2.0 * double(textio::outbufsize));
}

void writeframedoutput(const RunValues& run) {
  // Named, not bound: the lines' lambdas capture them.
  const SampledAxes axes = startoutput(run);
  const std::vector<int>& xs = axes.xs;
  const std::vector<int>& ys = axes.ys;
  const int p = axes.p;
  std::vector<std::string> names = {"data/x.dat", "data/y.dat"};
  for (int c = 0; c < run.r; ++c) names.push_back(componentfile("data/mat", c));
  DataFiles d = opendatafiles(names);
  writecoordinates(d, 0, xs, p, &run.psixlo, &run.psixhi);
  writecoordinates(d, 1, ys, p, &run.psiylo, &run.psiyhi);

  MatrixStream s;
  s.group = "mat files";
  s.cols = xs;
  s.fields = xs.size();
  s.first = 2;
  s.count = std::size_t(run.r);
  s.line = [&](std::size_t f, const double* const* row, const double* const*, textio::TextBlock& out) {
    textio::putbytes(out, "0.0 ", 4);
    for (std::size_t i = 0; i < xs.size(); ++i) textio::putnumber(out, row[f][i], "  ", 2);
    textio::putbytes(out, " 0.0\n", 5);
  };
  streammatrices(run, d, s, ys, [&](textio::OutFile& f) { putborderline(f, "0.0  ", 5, xs.size()); },
                 [&](textio::OutFile& f) { putborderline(f, "0.0 ", 4, xs.size()); });
  checkstream(d, 2, s.count);
  closematrixfiles(d, 2, s.count);
  endifnotallopened(d);
}

}  // namespace gridjet
