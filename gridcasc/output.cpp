// Files, in this order: data/x.dat and data/y.dat (index / 2^n of each sampled index, one per
// line), then for each component c the matrix data/mat<c>.dat of the wavelet vector and the
// matrix data/deriv<c>.dat of the forward mixed second difference with mesh 1/p
// (mixeddifference, datafiles.h); its last row and column read the cells
// just beyond level n's box. A matrix line is one sampled y, its fields the sampled x. Every
// file is opened first, in this order; the matrix files are then written side by side as the
// rows of level n are computed.
#include "gridcasc/output.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "grid2d/datafiles.h"
#include "textio/fixedfmt.h"
#include "textio/console.h"

using namespace grid2d;

namespace gridcasc {

namespace {

constexpr char fieldsep[] = "  ";

}  // namespace

std::vector<textio::PlannedFile> plannedfiles(const RunValues& run) {
  const Box& b = run.level[std::size_t(run.n)];
  double nx = sampledcount(b.xlo, b.xhi, run.ratio), ny = sampledcount(b.ylo, b.yhi, run.ratio);
  // A coordinate line is a field and its line break; a matrix field has two blanks after it.
  const double line = textio::fieldwidth + 1, field = textio::fieldwidth + 2;
  std::vector<textio::PlannedFile> files = {{"data/x.dat", nx * line}, {"data/y.dat", ny * line}};
  for (const char* stem : {"data/mat", "data/deriv"})
    for (int c = 0; c < run.r; ++c) files.push_back({componentfile(stem, c), ny * (nx * field + 1)});
  return files;
}

void planoutput(const RunValues& run, const SampleCounts& counts, textio::MemoryPlan& plan) {
  // r value and r difference files of nx fields, from the sampled columns and their neighbours.
  StreamNeed need;
  need.r = run.r;
  need.ratio = run.ratio;
  need.files = 2.0 * run.r;
  need.fields = counts.nx;
  need.rows = counts.ny;
  need.cols = withneighbours(counts.nx, run.ratio);
  need.nextrow = true;
  planmatrixstream(need, plan);
  // The data files' buffers: all of them while the coordinates are written, before the stream;
  // the matrix files' through it.
  plan.beside += 2.0 * run.r * double(textio::outbufsize);
  plan.cascade = std::max(plan.cascade, plan.beside + 2.0 * double(textio::outbufsize));
}

void writeoutput(const RunValues& run) {
  // Named, not bound: the lines' lambdas capture them.
  const SampledAxes axes = startoutput(run);
  const std::vector<int>& xs = axes.xs;
  const std::vector<int>& ys = axes.ys;
  const int p = axes.p;
  const std::size_t r = std::size_t(run.r);
  std::vector<std::string> names = {"data/x.dat", "data/y.dat"};
  for (const char* stem : {"data/mat", "data/deriv"})
    for (int c = 0; c < run.r; ++c) names.push_back(componentfile(stem, c));
  DataFiles d = opendatafiles(names);
  writecoordinates(d, 0, xs, p, nullptr, nullptr);
  writecoordinates(d, 1, ys, p, nullptr, nullptr);

  // Files 2..r+1: the values; r+2..2r+1: the difference quotients.
  Columns cols = columnsof(xs);
  const double pp = p;
  MatrixStream s;
  s.group = "mat and deriv files";
  s.cols = cols.cols;
  s.fields = xs.size();
  s.nextrow = true;
  s.first = 2;
  s.count = 2 * r;
  s.line = [&](std::size_t f, const double* const* row, const double* const* next, textio::TextBlock& out) {
    if (f < r) {
      const double* v = row[f];
      for (std::size_t i = 0; i < xs.size(); ++i) textio::putnumber(out, v[cols.at[i]], fieldsep, 2);
    } else {
      const double* v = row[f - r];
      const double* w = next[f - r];
      for (std::size_t i = 0; i < xs.size(); ++i) {
        textio::putnumber(out, mixeddifference(v, w, cols.at[i], cols.next[i], pp), fieldsep, 2);
      }
    }
    textio::putbytes(out, "\n", 1);
  };
  streammatrices(run, d, s, ys, nullptr, nullptr);
  checkstream(d, 2, 2 * r);
  closematrixfiles(d, 2, 2 * r);
  if (d.opened >= 2 + r) std::fputs("Output derivative data: deriv1.dat, deriv2.dat,...\n", textio::console().out);
  endifnotallopened(d);
}

}  // namespace gridcasc
