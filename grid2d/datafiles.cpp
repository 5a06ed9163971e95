#include "datafiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "runerror.h"
#include "wavelet.h"

namespace {

// Text of one block of lines, for all files: about this many bytes.
constexpr double blocktext = 4.0 * 1024 * 1024;

// Sampled rows per block: the block's text near blocktext, at least one row.
std::size_t blockrows(double linebytes, std::size_t files, std::size_t rows) {
  double per = linebytes * double(files);
  std::size_t b = per > 0 ? std::size_t(std::max(1.0, std::floor(blocktext / per))) : rows;
  return std::max<std::size_t>(1, std::min(b, rows));
}

double linebytes(double fields) { return fields * 26 + 16; }

}  // namespace

std::vector<int> sampledindices(int lo, int hi, int ratio) {
  std::vector<int> out;
  std::int64_t step = std::llabs(std::int64_t(ratio));
  // The first multiple of the ratio at or above lo.
  std::int64_t first = std::int64_t(lo) / step * step;
  if (first < lo) first += step;
  for (std::int64_t i = first; i <= hi; i += step) out.push_back(int(i));
  return out;
}

double sampledcount(int lo, int hi, int ratio) {
  std::int64_t step = std::llabs(std::int64_t(ratio));
  std::int64_t first = std::int64_t(lo) / step * step;
  if (first < lo) first += step;
  return first > hi ? 0.0 : double((std::int64_t(hi) - first) / step + 1);
}

SampledAxes startoutput(const RunValues& run) {
  std::fputs("Output data: x.dat, y.dat, mat1.dat, mat2.dat,...\n", stdout);
  const Box& b = run.level[std::size_t(run.n)];
  return {sampledindices(b.xlo, b.xhi, run.ratio), sampledindices(b.ylo, b.yhi, run.ratio), 1 << run.n};
}

Columns columnsof(const std::vector<int>& xs) {
  Columns c;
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

double streambytes(int r, double nx, double ny, bool differences) {
  double files = differences ? 2.0 * r : double(r);
  double b = double(blockrows(linebytes(nx), std::size_t(files), std::size_t(std::min(ny, 1e9))));
  double rows = differences ? 2 * b : b;
  double cols = differences ? 2 * nx + 1 : nx;
  return b * files * linebytes(nx) + rows * r * cols * sizeof(double);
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

namespace {

// One block of sampled rows and the rows of level n it needs.
struct RowBlock {
  std::size_t b0 = 0, b1 = 0;          // sampled rows b0..b1-1
  std::vector<int> rows;               // rows of level n, ascending
  std::vector<std::size_t> at, atnext; // each sampled row's place in rows, and its next row's
};

std::vector<RowBlock> rowblocks(const std::vector<int>& ys, std::size_t per, bool nextrow) {
  std::vector<RowBlock> blocks;
  for (std::size_t b0 = 0; b0 < ys.size(); b0 += per) {
    RowBlock b;
    b.b0 = b0;
    b.b1 = std::min(ys.size(), b0 + per);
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

}  // namespace

// The stream is a pipeline over blocks of sampled rows, in one team of threads: in step k the
// lines of block k-2 are written (a thread per file, each file in order), block k-1's lines are
// formatted and block k's rows computed, all side by side; two buffers each of text and of
// values. Each cell and each line is computed whole by one thread, so the bytes do not depend
// on the number of threads.
void streammatrices(const RunValues& run, DataFiles& d, const MatrixStream& s, const std::vector<int>& ys,
                    const FileText& head, const FileText& tail) {
  std::vector<std::size_t> open;  // the layout's files that were opened
  for (std::size_t f = 0; f < s.count; ++f)
    if (s.first + f < d.opened) open.push_back(f);
  if (open.empty()) return;
  auto file = [&](std::size_t f) -> textio::OutFile& { return d.files[s.first + f]; };
  if (head)
    for (std::size_t f : open) head(file(f));

  const WaveletRows w = waveletrows(run, s.cols);
  const std::size_t r = std::size_t(run.r), ncols = s.cols.size(), nfiles = open.size();
  const std::size_t per = blockrows(linebytes(double(s.fields)), nfiles, ys.size());
  const std::vector<RowBlock> blocks = rowblocks(ys, per, s.nextrow);
  const std::size_t nb = blocks.size();
  const std::size_t rowsper = s.nextrow ? 2 * per : per;
  std::vector<textio::TextBlock> text[2];
  std::vector<double> values[2];
  for (int i = 0; i < 2; ++i) {
    text[i].resize(per * nfiles);
    values[i].resize(rowsper * r * ncols);
  }
  // Row j of component c of a block's values.
  auto rowof = [&](std::size_t k, std::size_t j, std::size_t c) { return values[k % 2].data() + (j * r + c) * ncols; };
  auto failed = [&] {
    for (std::size_t f : open)
      if (file(f).error != 0) return true;
    return false;
  };
  bool stop = false, nomemory = false;
  double written = 0;  // bytes handed to the files
  textio::Progress progress;
  textio::startprogress(progress, s.group, double(ys.size()));

#pragma omp parallel
  for (std::size_t k = 0; k < nb + 2 && !stop; ++k) {
    const std::size_t writes = k >= 2 ? nfiles : 0;
    const std::size_t formats = k >= 1 && k - 1 < nb ? (blocks[k - 1].b1 - blocks[k - 1].b0) * nfiles : 0;
    const std::size_t computes = k < nb ? blocks[k].rows.size() : 0;
#pragma omp for schedule(dynamic, 1)
    for (std::size_t t = 0; t < writes + formats + computes; ++t) {
      if (t < writes) {
        const RowBlock& b = blocks[k - 2];
        const std::vector<textio::TextBlock>& lines = text[k % 2];
        for (std::size_t i = 0; i < b.b1 - b.b0; ++i) {
          const textio::TextBlock& line = lines[i * nfiles + t];
          textio::putblock(file(open[t]), line.text, line.used);
        }
      } else if (t < writes + formats) {
        std::size_t u = t - writes, i = u / nfiles;
        const RowBlock& b = blocks[k - 1];
        const double* row[maxmultiplicity];
        const double* next[maxmultiplicity];
        for (std::size_t c = 0; c < r; ++c) {
          row[c] = rowof(k - 1, b.at[i], c);
          next[c] = s.nextrow ? rowof(k - 1, b.atnext[i], c) : nullptr;
        }
        textio::TextBlock& out = text[(k - 1) % 2][u];
        out.used = 0;
        // No exception may leave the team: a line that finds no memory stops the stream.
        try {
          s.line(open[u % nfiles], row, next, out);
        } catch (const std::bad_alloc&) {
#pragma omp atomic write
          nomemory = true;
        }
      } else {
        std::size_t j = t - writes - formats;
        double* out[maxmultiplicity];
        for (std::size_t c = 0; c < r; ++c) out[c] = rowof(k, j, c);
        waveletrow(w, blocks[k].rows[j], out);
      }
    }
    // Once every task of the step is done, one thread decides for all whether to go on; the
    // barrier that ends the single makes every thread see the same answer.
#pragma omp single
    {
      stop = nomemory || failed();
      if (k >= 2) {
        const RowBlock& b = blocks[k - 2];
        for (std::size_t t = 0; t < (b.b1 - b.b0) * nfiles; ++t) written += double(text[k % 2][t].used);
        textio::showprogress(progress, double(b.b1), written);
      }
    }
  }
  textio::endprogress(progress);
  if (nomemory) throw std::bad_alloc();
  if (tail && !failed())
    for (std::size_t f : open) tail(file(f));
}
