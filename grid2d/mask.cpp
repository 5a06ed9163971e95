// Steps 2, 3 and 6: the two mask files into P and Q, their echo, and the sums of the scaling
// mask with the normalisation warnings.
#include <cstdio>
#include <string>

#include "grid2d/grid2d.h"
#include "grid2d/recordfile.h"
#include "grid2d/run2d.h"
#include "program/runerror.h"
#include "textio/console.h"

namespace grid2d {

// Expects f to stand just past the four box integers, which s already holds. Entry (row, col) of
// each coefficient matrix goes to grid row * r + col. The offsets are checked against s before the
// callback runs, so at() gets only indices inside the box. A later record for the same point
// overwrites the earlier one.
GridStack readmaskrecords(std::FILE* f, const char* path, int r, const Support& s) {
  GridStack mask = allocgridstack(r * r, s.xlo, s.xhi, s.ylo, s.yhi);
  readrecords(f, path, s, r * r, [&](int x, int y, int c, double v) {
    // The mask factor |2| * 1.0 / 2.0 is exactly 1.0, and multiplying by it changes no double
    // that a file can give: the values are kept as read.
    mask[std::size_t(c)].at(x, y) = v;
  });
  return mask;
}

// Fills s as well as returning the grids, because the box must be read before the grids can be
// sized. The file closes when f leaves scope, also when a read throws.
GridStack readmask(const char* path, int r, Support& s) {
  InputFile f = openinput(path);
  s = readboxintegers(f.get(), path);
  return readmaskrecords(f.get(), path, r, s);
}

namespace {

// Adds the closing full stop itself, so detail comes without one.
[[noreturn]] void badmask(const char* which, const std::string& detail) {
  throw textio::RunError(-1, textio::Kind::input, std::string("Bad ") + which + " mask: " + detail + ".");
}

// header is a printf format that must take exactly two ints, k1 and k2. With breaksonly the
// numbers and headers are dropped and just the breaks before matrix rows remain, r of them per
// offset.
void echomask(const GridStack& mask, const Support& s, int r, const char* header, bool breaksonly) {
  for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
    for (int k2 = s.ylo; k2 <= s.yhi; ++k2) {
      if (!breaksonly) std::fprintf(textio::console().out, header, k1, k2);
      for (int c = 0; c < r * r; ++c) {
        if (c % r == 0) std::fputs("\n", textio::console().out);
        if (!breaksonly) std::fprintf(textio::console().out, "%9.6f ", mask[std::size_t(c)].at(k1, k2));
      }
      if (!breaksonly) std::fputs("\n", textio::console().out);
    }
}

}  // namespace

// The checks come before the allocation, so a refused mask costs no grid memory.
GridStack stackofvalues(const Mask2D& m, int r, const char* which) {
  const Support& s = m.support;
  for (int v : {s.xlo, s.xhi, s.ylo, s.yhi})
    if (v < -boxlimit || v > boxlimit)
      badmask(which, "the box " + boxtext(s) + " reaches beyond the index range -1073741824..1073741824");
  if (s.xhi < s.xlo || s.yhi < s.ylo) badmask(which, "the box " + boxtext(s) + " has a high end below its low end");
  // Counted in doubles because a box from -1073741824 to 1073741824 has a difference of 2^31, one
  // more than a 32-bit int holds. For the box [0,2][0,1] with r = 2 the count must be 3 * 2 * 4 =
  // 24.
  const double n1 = double(s.xhi) - s.xlo + 1, n2 = double(s.yhi) - s.ylo + 1;
  if (double(m.coeffs.size()) != n1 * n2 * r * r)
    badmask(which, "the values do not fill the box " + boxtext(s) + " for the multiplicity");
  GridStack mask = allocgridstack(r * r, s.xlo, s.xhi, s.ylo, s.yhi);
  // The walk needs no index arithmetic: the loops run k1, k2, e from outer to inner, the order in
  // which Mask2D lays out coeffs. The size check above keeps v within the array.
  const double* v = m.coeffs.data();
  for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
    for (int k2 = s.ylo; k2 <= s.yhi; ++k2)
      for (int e = 0; e < r * r; ++e) mask[std::size_t(e)].at(k1, k2) = *v++;
  return mask;
}

// Sets run.P and run.scal together from either source. It must run before readwaveletmask, which
// prints run.scal.
void readscalingmask(RunValues& run, const std::optional<Mask2D>& given) {
  if (given) {
    run.P = stackofvalues(*given, run.r, "scaling");
    run.scal = given->support;
  } else {
    const char* path = run.scalpath;
    InputFile f = openinput(path);
    run.scal = readboxintegers(f.get(), path);
    run.P = readmaskrecords(f.get(), path, run.r, run.scal);
  }
  std::fputs("finish reading the scaling mask for refinable function vector.\n", textio::console().out);
}

void readwaveletmask(RunValues& run, const std::optional<Mask2D>& given) {
  const char* path = run.wavpath;
  // Declared outside the branch because the file is read in two parts: the box here, the records
  // after the support lines are printed. A bad record therefore fails with both supports already
  // in the transcript.
  InputFile f;
  if (given) {
    run.Q = stackofvalues(*given, run.r, "wavelet");
    run.wav = given->support;
  } else {
    f = openinput(path);
    run.wav = readboxintegers(f.get(), path);
  }
  const Support& k = run.scal;
  const Support& w = run.wav;
  std::fprintf(textio::console().out, "Scaling mask is supported on [%d,%d][%d,%d]\n", k.xlo, k.xhi, k.ylo, k.yhi);
  std::fprintf(textio::console().out, "Wavelet mask is supported on [%d,%d][%d,%d]\n", w.xlo, w.xhi, w.ylo, w.yhi);
  if (!given) {
    run.Q = readmaskrecords(f.get(), path, run.r, run.wav);
    f.reset();
  }
  std::fputs("finshing reading wavelet mask for the wavelet function vector.\n", textio::console().out);
}

void echomasks(const RunValues& run, bool breaksonly) {
  std::fputs("The Mask for the refinable function vector is:\n", textio::console().out);
  echomask(run.P, run.scal, run.r, "\nScaling Mask[%d %d]:", breaksonly);
  std::fputs("\n\nThe Mask for the wavelet function vector is:\n", textio::console().out);
  echomask(run.Q, run.wav, run.r, "\nWavelet Mask[%d %d]:", breaksonly);
}

void printmasksums(const RunValues& run) {
  std::fputs("WARNING: A similar normalization for the wavelet mask too!\n", textio::console().out);
  std::fputs("\nThe sum of the NORMALIZED scaling mask for the refinable function vector is:\n", textio::console().out);
  const Support& s = run.scal;
  // One sum per matrix entry over the whole support, printed as r rows of r. With r = 2, breaks
  // come before c = 0 and c = 2.
  for (int c = 0; c < run.r * run.r; ++c) {
    double sum = 0.0;
    for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
      for (int k2 = s.ylo; k2 <= s.yhi; ++k2) sum += run.P[std::size_t(c)].at(k1, k2);
    if (c % run.r == 0) std::fputs("\n", textio::console().out);
    std::fprintf(textio::console().out, "%9.6f", sum);
  }
  std::fputs("\nWARNING: Set sumofmask (default value=1) to make sure that\n", textio::console().out);
  std::fprintf(textio::console().out, "     the largest eigenvalue of the above matrix = %d!\n", 2 * 2);
}

}  // namespace grid2d
