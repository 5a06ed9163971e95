// The two-dimensional cascade shared by gridcasc and gridjet: grid storage, the run values
// every step reads, and the steps of a run in the order the main routines call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "grid2d/levelgrid.h"
#include "grid2d/levelstore.h"
#include "memory/memoryplan.h"

namespace grid2d {

// A dense array of doubles over [rowLow..rowHigh] x [colLow..colHigh], addressed by the signed
// indices x (row) and y (column) themselves; the masks are held in them. One contiguous
// zero-filled block per grid, with x contiguous.

struct OffsetGrid {
  textio::Block block;
  int rowLow = 0, rowHigh = -1, colLow = 0, colHigh = -1;
  std::int64_t stride = 0;  // rowHigh - rowLow + 1

  std::int64_t offset(int x, int y) const {
    return (std::int64_t(y) - colLow) * stride + (std::int64_t(x) - rowLow);
  }
  // Element [x][y].
  double& at(int x, int y) { return block[offset(x, y)]; }
  double at(int x, int y) const { return block[offset(x, y)]; }
};

// count grids with equal ranges; stack[c] is grid c.
using GridStack = std::vector<OffsetGrid>;

// Both throw textio::memoryfailure() ("Could not allocate memery!", status 1) when the memory is
// not there (or would not fit beside what the run holds already).
OffsetGrid allocoffsetgrid(int rowLow, int rowHigh, int colLow, int colHigh);
GridStack allocgridstack(int count, int rowLow, int rowHigh, int colLow, int colHigh);

// Bytes of a stack, counted without overflow.
double gridstackbytes(int count, std::int64_t rows, std::int64_t cols);

[[noreturn]] void allocationfailure();

// A mask's support: the first index k1 in [xlo..xhi], the second k2 in [ylo..yhi].
using Support = Box;

// Component c of a data file is named by the character '0' + c; up to r = 79 that stays
// within the printable characters '0'..'~', none of them '/'.
inline constexpr int maxmultiplicity = 79;

// How the two programs differ before the output: gridjet puts the unit start value at the
// origin even with a PhiatInt file and prints line breaks in place of the mask echo.
enum class Variant2D { gridcasc, gridjet };

struct Options2D;
struct Mask2D;
struct StartValues2D;

// The usage text of both 2-D programs (gridjet's names gridcasc too).
inline constexpr const char* usagetext = "Usage: gridcasc scalingmask waveletmask multiplicity iteration ratio PhiatInt";

// Everything a two-dimensional run sets once and the later steps read.
struct RunValues {
  int r = 0;          // multiplicity
  int n = 0;          // iteration count, the finest level
  int ratio = 1;      // output sampling
  bool ratiogiven = false;          // the command line names a ratio
  const char* scalpath = nullptr;   // the scaling mask file
  const char* wavpath = nullptr;    // the wavelet mask file
  const char* phiatintpath = nullptr;  // the start values' file, or null
  bool hasstart = false;            // start values from the file or given: no defaults

  Support scal;       // k1lo, k1hi, k2lo, k2hi
  Support wav;        // w1lo, w1hi, w2lo, w2hi
  GridStack P, Q;     // grid row*r + col holds entry (row, col) of each coefficient matrix

  double psixlo = 0, psixhi = 0, psiylo = 0, psiyhi = 0;  // support ends of the wavelet vector
  std::vector<Box> level;  // entry 0: the integer-point box; entry l: the box of level l

  // The cells a level keeps (levelgrid.h): modulo 2^min(shift, l), the remainders below
  // residues, where the ratio is 2^shift times an odd number; residues is 2 when the files
  // take the neighbours at +1 (difference quotients), else 1.
  int shift = 0;
  int residues = 2;

  LevelStore levels;  // the start values and the levels below n, and their stale cells
  textio::MemoryPlan memory;  // what the run may hold, and its stream's threads (runmemory.h)
};

// The grids' span: level n's box widened by the margin on every side.
inline constexpr int gridmargin = 16;
Box gridspan(const RunValues& run);

// Step 1: n, r and the ratio from the options (which outlive the run). A RunError on a bad value.
void checkoptions(RunValues& run, const Options2D& options);

// A whole mask file: its support, then r*r values per record into a new stack. Every failure
// throws a RunError with its message (file not opened, bad numbers, records outside the box).
GridStack readmask(const char* path, int r, Support& s);
GridStack readmaskrecords(std::FILE* f, const char* path, int r, const Support& s);

// A mask given as values into a new stack, its box held to the files' rules; else "Bad <which>
// mask: ..." (input, status -1).
GridStack stackofvalues(const Mask2D& m, int r, const char* which);

// Steps 2 and 3: both masks, given or read from their files, with their progress and support
// lines.
void readscalingmask(RunValues& run, const std::optional<Mask2D>& given);
void readwaveletmask(RunValues& run, const std::optional<Mask2D>& given);

// Step 4, in three parts: the support ends of the wavelet vector and the cells the levels keep
// (differences: the sink reads the neighbours at +1); the memory plan (runmemory.h), before
// anything is allocated and before the depth; then the depth and 32-bit checks, the level
// boxes and the layout of the level store (spanning: its two grids).
void setupsupports(RunValues& run, bool differences);
void setuplevels(RunValues& run);

// The sums of the supports' ends, scaling plus wavelet, in x (lo, hi) and y (lo, hi): level l's
// box is 2^(l-1) times them. They nest the level boxes where they enclose 0 in each direction.
std::array<double, 4> supportsums(const RunValues& run);
bool nestedsums(const std::array<double, 4>& sum);

// The check, once the integer-point box is set, that every cell the steps write or read lies in
// the level grids; a RunError (input) otherwise.
void checkcells(const RunValues& run);

// Step 5, in three parts: the start values from the PhiatInt file, or the defaults' lines and
// box; the check that every cell the run will touch lies in the grids (checkcells); and the
// unit value of component 0 at the origin (gridcasc's defaults, gridjet's every run).
void readstartvalues(RunValues& run, const StartValues2D* given);
void setunitvalue(RunValues& run);

// Step 6: the mask echo (or, with breaksonly, the line breaks in its place), then the sums.
void echomasks(const RunValues& run, bool breaksonly);
void printmasksums(const RunValues& run);

// Step 7.
void printstartsums(const RunValues& run);

// Level l as the next level reads it: its grid, box and what its stack holds outside it.
struct LevelSource;
LevelSource levelsource(const RunValues& run, int l);

// Level l (1..n-1) from level l-1 at the step 2^(l-1) into dst, which holds level l's kept cells.
void computelevel(const RunValues& run, int l, LevelGrid& dst);

// Step 8: cascade levels 1..n-1; then the line that announces the wavelet step, level n, which
// is computed row by row as the files are written (wavelet.h).
void runcascade(RunValues& run);
void announcewaveletstep();

}  // namespace grid2d
