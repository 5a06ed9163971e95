#include "grid2d/datafiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "grid2d/runmemory.h"
#include "memory/membudget.h"
#include "textio/orderedstream.h"
#include "textio/fixedfmt.h"
#include "program/runerror.h"
#include "memory/storage.h"
#include "threads/threadteam.h"
#include "grid2d/refine.h"
#include "grid2d/wavelet.h"
#include "textio/console.h"

namespace grid2d {

namespace {

// Text of one block of lines, for all files: about this many bytes with up to four stream
// threads. Every thread holds a block and the stream keeps up to four more ahead, so beyond four
// threads the blocks shrink and the stream's text stays near that of eight full blocks: more
// threads buy speed, not memory.
constexpr double blocktext = 1024.0 * 1024;
double threadblocktext(int threads) { return std::max(blocktext / 2, std::min(blocktext, 8 * blocktext / (threads + 4))); }

// Sampled rows per block for a stream of the given threads: the block's text near its share, at
// least minrows, and each file's text of a block long enough for putblock to hand it to the
// file without copying it into the buffer first.
std::size_t blockrows(double linebytes, std::size_t files, std::size_t rows, int threads, std::size_t minrows) {
  const double text = threadblocktext(threads);
  double per = linebytes * double(files);
  if (per <= 0) return std::max<std::size_t>(1, rows);
  double b = std::max({std::floor(text / per), std::ceil(double(textio::directwrite) / linebytes), double(minrows)});
  return std::max<std::size_t>(1, std::min(std::size_t(std::max(1.0, b)), rows));
}

double linebytes(double fields) { return fields * (textio::fieldwidth + 2) + 16; }

// The stream's blocks: sampled rows per block, the blocks, the blocks held at once (one per
// thread and up to four more, so that the threads go on computing while the files take the
// blocks before; never more than there are blocks to hold) and the threads.
struct StreamShape {
  std::size_t rows = 1, slots = 1;
  double blocks = 1;
  int threads = 1;
};

// Where the difference files need the row after each sampled row and the sampled rows are
// consecutive, a block computes one row more than it samples: a block of at least this many
// rows keeps that extra work to a quarter.
constexpr std::size_t sharedrowblock = 4;
std::size_t leastrows(bool nextrow, int ratio) { return nextrow && (ratio == 1 || ratio == -1) ? sharedrowblock : 1; }

StreamShape streamshape(double fields, double files, double rows, int threads, int sizedfor, std::size_t minrows) {
  StreamShape s;
  s.rows = blockrows(linebytes(fields), std::size_t(files), std::size_t(std::min(rows, 1e9)), sizedfor, minrows);
  s.blocks = std::max(1.0, std::ceil(rows / double(s.rows)));
  s.threads = threads;
  s.slots = std::size_t(threads) + std::size_t(std::min(4.0, s.blocks - 1));
  return s;
}

// One file's text of a block: its lines at 24 characters a number, and room past them for one
// number of any width, so that the last number of a block does not make the text grow.
double slotbytes(const StreamShape& s, double fields) {
  return double(s.rows) * linebytes(fields) + double(textio::fixedmaxchars) + 16;
}

}  // namespace

std::vector<int> sampledindices(int lo, int hi, int ratio) {
  std::vector<int> out;
  out.reserve(std::size_t(sampledcount(lo, hi, ratio)));
  std::int64_t step = std::llabs(std::int64_t(ratio));
  // The first multiple of the ratio at or above lo.
  std::int64_t first = std::int64_t(lo) / step * step;
  if (first < lo) first += step;
  for (std::int64_t i = first; i <= hi; i += step) out.push_back(int(i));
  return out;
}

double sampledcount(std::int64_t lo, std::int64_t hi, int ratio) {
  std::int64_t step = std::llabs(std::int64_t(ratio));
  std::int64_t first = lo / step * step;
  if (first < lo) first += step;
  return first > hi ? 0.0 : double((hi - first) / step + 1);
}

SampledAxes startoutput(const RunValues& run) {
  std::fputs("Output data: x.dat, y.dat, mat1.dat, mat2.dat,...\n", textio::console().out);
  const Box& b = run.level[std::size_t(run.n)];
  return {sampledindices(b.xlo, b.xhi, run.ratio), sampledindices(b.ylo, b.yhi, run.ratio), 1 << run.n};
}

Columns columnsof(const std::vector<int>& xs) {
  Columns c;
  c.cols.reserve(2 * xs.size());
  c.at.reserve(xs.size());
  c.next.reserve(xs.size());
  for (int x : xs) {
    if (c.cols.empty() || c.cols.back() != x) c.cols.push_back(x);
    c.at.push_back(c.cols.size() - 1);
    c.cols.push_back(x + 1);
    c.next.push_back(c.cols.size() - 1);
  }
  return c;
}

std::string componentfile(const char* stem, int c) { return stem + std::string(1, char(48 + c)) + ".dat"; }

void checkdiskroom(const std::vector<textio::PlannedFile>& files) {
  std::string shortfall = textio::diskshortfall(files);
  if (!shortfall.empty()) throw textio::RunError(-1, textio::Kind::writefailed, shortfall);
}

double indexbytes(double nx, double ny, double ncols) {
  // Per sampled column: its index, room for it and its neighbour in the column list, and the
  // places of both. Per column of level n: the stream's and the rows' copies of the list, the
  // plan's columns and a run (reserved whole). Per sampled row: its index, its row and the next
  // in its block, their places, and a block.
  const double perx = sizeof(int) + 2 * sizeof(int) + 2 * sizeof(std::size_t);
  const double percol = 3 * sizeof(int) + sizeof(ColumnRun);
  const double pery = sizeof(int) + 2 * sizeof(int) + 2 * sizeof(std::size_t) + sizeof(RowBlock);
  return nx * perx + ncols * percol + ny * pery;
}

void planmatrixstream(const StreamNeed& need, textio::MemoryPlan& plan) {
  // The blocks are sized for every thread the process has; the plan may give the stream fewer.
  plan.sizedfor = textio::processthreads();
  const StreamShape shape = streamshape(need.fields, need.files, need.rows, 1, plan.sizedfor,
                                         leastrows(need.nextrow, need.ratio));
  const double rows = double(shape.rows), text = need.files * slotbytes(shape, need.fields);
  // Each thread computes a block's rows of level n: its sampled rows, and the row after each.
  const double values = (need.nextrow ? withneighbours(rows, need.ratio) : rows) * need.r * need.cols * sizeof(double);
  plan.shared += double(shape.slots - 1) * text;
  plan.perthread += text + values;
  plan.beside += indexbytes(need.fields, need.rows, need.cols);
  plan.blocks = std::int64_t(std::min(shape.blocks, 1e18));
}

DataFiles opendatafiles(std::vector<std::string> names) {
  DataFiles d;
  d.names = std::move(names);
  d.files.resize(d.names.size());
  while (d.opened < d.names.size() && textio::openout(d.files[d.opened], d.names[d.opened].c_str())) ++d.opened;
  return d;
}

void closedatafile(DataFiles& d, std::size_t i) {
  if (i >= d.opened) return;
  if (!textio::closeout(d.files[i])) throw textio::RunError(-1, textio::Kind::writefailed, textio::writefailure(d.files[i]));
}

void closematrixfiles(DataFiles& d, std::size_t first, std::size_t count) {
  const std::size_t end = std::min(first + count, d.opened);
  std::size_t failed = end;
  for (std::size_t i = first; i < end; ++i)
    if (!textio::closeout(d.files[i], false) && failed == end) failed = i;
  // The others, not finished, go with their owners as the error unwinds.
  if (failed < end) throw textio::RunError(-1, textio::Kind::writefailed, textio::writefailure(d.files[failed]));
  for (std::size_t i = first; i < end; ++i) textio::finishout(d.files[i]);
}

void checkstream(DataFiles& d, std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count && i < d.opened; ++i)
    if (d.files[i].error != 0) throw textio::RunError(-1, textio::Kind::writefailed, textio::writefailure(d.files[i]));
}

void endifnotallopened(const DataFiles& d) {
  if (d.opened < d.names.size()) throw textio::RunError(-1, textio::Kind::notopened, "Can no open file for writing!");
}

void writecoordinates(DataFiles& d, std::size_t i, const std::vector<int>& indices, int p, const double* first,
                      const double* last) {
  if (i >= d.opened) return;
  textio::OutFile& f = d.files[i];
  if (first) textio::putnumber(f, *first, "\n", 1);
  for (int x : indices) textio::putnumber(f, double(x) / p, "\n", 1);
  if (last) textio::putnumber(f, *last, "\n", 1);
  closedatafile(d, i);
}

std::vector<RowBlock> rowblocks(const std::vector<int>& ys, std::size_t per, bool nextrow) {
  std::vector<RowBlock> blocks;
  blocks.reserve((ys.size() + per - 1) / per);
  for (std::size_t b0 = 0; b0 < ys.size(); b0 += per) {
    RowBlock b;
    b.b0 = b0;
    b.b1 = std::min(ys.size(), b0 + per);
    b.rows.reserve((nextrow ? 2 : 1) * (b.b1 - b.b0));
    b.at.reserve(b.b1 - b.b0);
    if (nextrow) b.atnext.reserve(b.b1 - b.b0);
    for (std::size_t i = b.b0; i < b.b1; ++i) {
      if (b.rows.empty() || b.rows.back() != ys[i]) b.rows.push_back(ys[i]);
      b.at.push_back(b.rows.size() - 1);
      if (nextrow) {
        b.rows.push_back(ys[i] + 1);
        b.atnext.push_back(b.rows.size() - 1);
      }
    }
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// The stream is an ordered-block stream (orderedstream.h) over blocks of sampled rows: a thread
// computes a block's rows of level n into its own values and formats the block's lines of every
// file into the block's slot, one text per file; each file is then written block after block,
// the files side by side. Each cell and each line is computed whole by one thread, so the bytes
// do not depend on the number of threads.
void streammatrices(const RunValues& run, DataFiles& d, const MatrixStream& s, const std::vector<int>& ys,
                    const FileText& head, const FileText& tail) {
  std::vector<std::size_t> open;  // the layout's files that were opened
  for (std::size_t f = 0; f < s.count; ++f)
    if (s.first + f < d.opened) open.push_back(f);
  if (open.empty()) return;
  const textio::Booking indices(indexbytes(double(s.fields), double(ys.size()), double(s.cols.size())));
  auto file = [&](std::size_t f) -> textio::OutFile& { return d.files[s.first + f]; };
  if (head)
    for (std::size_t f : open) head(file(f));

  const WaveletRows w = waveletrows(run, s.cols);
  const std::size_t r = std::size_t(run.r), ncols = s.cols.size(), nfiles = open.size();
  // The shape the run's memory plan counted: the layout's files (opened or not) and its threads.
  const double fields = double(s.fields);
  const StreamShape shape = streamshape(fields, double(s.count), double(ys.size()), run.memory.threads,
                                         run.memory.sizedfor, leastrows(s.nextrow, run.ratio));
  // The rows of level n a block computes: its sampled rows and, for the difference files, the
  // row after each (one more than the block's rows where the sampled rows are consecutive).
  const std::vector<RowBlock> blocks = rowblocks(ys, shape.rows, s.nextrow);
  std::size_t rowsper = 1;
  for (const RowBlock& b : blocks) rowsper = std::max(rowsper, b.rows.size());
  // A text per slot and file (each booked as it is reserved); the values of a block per thread.
  std::vector<textio::TextBlock> text(shape.slots * nfiles);
  for (textio::TextBlock& t : text) textio::reserveblock(t, std::size_t(slotbytes(shape, fields)));
  std::vector<textio::Block> values;
  for (int t = 0; t < shape.threads; ++t) values.push_back(textio::allocblock(double(rowsper * r * ncols) * sizeof(double)));
  auto failed = [&] {
    for (std::size_t f : open)
      if (file(f).error != 0) return true;
    return false;
  };

  textio::OrderedStream o;
  o.blocks = blocks.size();
  o.lanes = nfiles;
  o.slots = shape.slots;
  o.threads = shape.threads;
  o.group = s.group;
  o.rows = double(ys.size());
  o.rowsdone = [&](std::size_t k) { return k == 0 ? 0.0 : double(blocks[k - 1].b1); };
  o.make = [&](std::size_t k, std::size_t slot, int worker) {
    const RowBlock& b = blocks[k];
    double* v = values[std::size_t(worker)].get();
    // Row j of component c of the block's values.
    auto rowof = [&](std::size_t j, std::size_t c) { return v + (j * r + c) * ncols; };
    for (std::size_t j = 0; j < b.rows.size(); ++j) {
      double* out[maxmultiplicity];
      for (std::size_t c = 0; c < r; ++c) out[c] = rowof(j, c);
      waveletrow(w, b.rows[j], out);
    }
    for (std::size_t u = 0; u < nfiles; ++u) {
      textio::TextBlock& t = text[slot * nfiles + u];
      t.used = 0;
      for (std::size_t i = 0; i < b.b1 - b.b0; ++i) {
        const double* row[maxmultiplicity];
        const double* next[maxmultiplicity];
        for (std::size_t c = 0; c < r; ++c) {
          row[c] = rowof(b.at[i], c);
          next[c] = s.nextrow ? rowof(b.atnext[i], c) : nullptr;
        }
        s.line(open[u], row, next, t);
      }
    }
  };
  o.write = [&](std::size_t, std::size_t slot, std::size_t lane) {
    const textio::TextBlock& t = text[slot * nfiles + lane];
    textio::OutFile& f = file(open[lane]);
    textio::putblock(f, t.text, t.used);
    return f.error != 0 ? -1.0 : double(t.used);
  };
  textio::runorderedstream(o);
  if (tail && !failed())
    for (std::size_t f : open) tail(file(f));
}

}  // namespace grid2d
