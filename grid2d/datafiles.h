// What the two output layouts share: the sampled indices, the opening of every data file in
// order before the first byte, the coordinate files, and the stream of matrix files written from
// the rows of level n as they are computed, with the failure rules of a data file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "textio/diskroom.h"
#include "textio/outfile.h"
#include "textio/progress.h"
#include "textio/textblock.h"
#include "memory/memoryplan.h"

#include "grid2d/grid2d.h"

namespace grid2d {

// The indices lo..hi whose remainder on division by ratio is zero, ascending.
std::vector<int> sampledindices(int lo, int hi, int ratio);

// How many indices of lo..hi sampledindices gives, without listing them.
double sampledcount(std::int64_t lo, std::int64_t hi, int ratio);

// The sampled indices of level n's box, x along a line of a matrix file, y across its lines,
// and the grid step 2^n of level n (coordinates are index / p).
struct SampledAxes {
  std::vector<int> xs, ys;
  int p = 1;
};

// The start of both output layouts: the "Output data" line and the axes.
SampledAxes startoutput(const RunValues& run);

// The file of component c: stem, the character of code 48 + c (the digit for c <= 9), ".dat".
std::string componentfile(const char* stem, int c);

// Ends the run with one line (status -1) when the planned files cannot fit on their disks.
void checkdiskroom(const std::vector<textio::PlannedFile>& files);

// The columns of level n that the value and difference files read: each sampled x and its
// neighbour x + 1, and where each of them stands among the columns.
struct Columns {
  std::vector<int> cols;
  std::vector<std::size_t> at, next;
};
Columns columnsof(const std::vector<int>& xs);

// The sampled rows in blocks of per, and the rows of level n each block needs: each sampled row
// and, with nextrow, its neighbour y + 1.
struct RowBlock {
  std::size_t b0 = 0, b1 = 0;          // sampled rows b0..b1-1
  std::vector<int> rows;               // rows of level n, ascending
  std::vector<std::size_t> at, atnext; // each sampled row's place in rows, and its next row's
};
std::vector<RowBlock> rowblocks(const std::vector<int>& ys, std::size_t per, bool nextrow);

// The mixed second difference of gridcasc's deriv files at a sampled cell, with mesh 1/p:
//   D(x, y) = (((v(x+1, y+1) + v(x, y)) - v(x+1, y)) - v(x, y+1)) * p * p,
// from row y (v) and row y + 1 (w) at the cell's column a and its neighbour's b.
inline double mixeddifference(const double* v, const double* w, std::size_t a, std::size_t b, double p) {
  return (((w[b] + v[a]) - v[b]) - w[a]) * p * p;
}

// A matrix layout's stream as the memory plan counts it (from the sampled counts):
// files text lanes of lines of `fields` numbers, rows sampled rows, each reading cols columns
// of level n's r components and, with nextrow, the row after it.
struct StreamNeed {
  int r = 1, ratio = 1;
  double files = 0, fields = 0, rows = 0, cols = 0;
  bool nextrow = false;
};

// The stream's text slots (shared: those kept ahead of the threads), each thread's slot and
// values, and the index lists, as streammatrices will take them, into the plan; its blocks
// bound the threads.
void planmatrixstream(const StreamNeed& need, textio::MemoryPlan& plan);

// The index lists that level n's rows are made and sampled with, at most, for nx sampled
// columns, ny sampled rows and ncols columns of level n computed: the sampled indices, the
// columns with their neighbours' places and their copies, the refinement plan's column runs and
// each block's rows, each list reserved whole. Planned and booked at this.
double indexbytes(double nx, double ny, double ncols);

// The data files of a run, opened in order before anything is written. Where one cannot be
// opened, the ones before it are still written completely and the run then ends with "Can no
// open file for writing!" (status -1), so the files on disk are those of a run that opened each
// file just before writing it.
struct DataFiles {
  std::vector<std::string> names;
  std::vector<textio::OutFile> files;  // the first `opened` of them are open
  std::size_t opened = 0;
};

DataFiles opendatafiles(std::vector<std::string> names);

// Closes file i; on a failed write or close: one line naming it, status -1 (the run's end
// removes every file still open: none of them is complete).
void closedatafile(DataFiles& d, std::size_t i);

// Closes the matrix files first..first+count-1 (those opened), which are complete only together:
// where a write or a close of any of them failed, one line naming the first such file, every
// one of them removed, status -1; else all of them are finished.
void closematrixfiles(DataFiles& d, std::size_t first, std::size_t count);

// After a stream: where a write to one of files first..first+count-1 failed, the run ends with
// the first of them named, and every file of the stream (none is complete) and after it removed.
void checkstream(DataFiles& d, std::size_t first, std::size_t count);

// Ends the run as a file that could not be opened does, once the files before it are complete.
void endifnotallopened(const DataFiles& d);

// File i, if it was opened: coordinates index / p, one "%24.16f\n" line each, between optional
// end lines; then closed.
void writecoordinates(DataFiles& d, std::size_t i, const std::vector<int>& indices, int p, const double* first,
                      const double* last);

// A matrix layout written from the rows of level n: files first..first+count-1 of the data
// files, one line per sampled row. line(f, row, next, out) appends the line of matrix file f
// (0..count-1) for a sampled row, from the values of that row (row[c][i] at cols[i]) and, when
// nextrow, of the row after it.
struct MatrixStream {
  const char* group = "";  // the files, as the progress line names them
  std::vector<int> cols;
  std::size_t fields = 0;  // numbers on a line
  bool nextrow = false;
  std::size_t first = 0, count = 0;
  std::function<void(std::size_t f, const double* const* row, const double* const* next, textio::TextBlock& out)> line;
};

// Computes level n a block of sampled rows at a time on the threads of the run's memory plan,
// formats the lines of every open matrix file in parallel and writes them in order; stops at the first failed write, which then ends
// the run (closedatafile's rule) when the files are closed. head and tail, when given, write to
// each open matrix file before the first and after the last line.
using FileText = std::function<void(textio::OutFile&)>;
void streammatrices(const RunValues& run, DataFiles& d, const MatrixStream& s, const std::vector<int>& ys,
                    const FileText& head, const FileText& tail);

}  // namespace grid2d
