// The text a linecasc run must give, built from what the run is given.
#include "tests/linecasc/linerun.h"

#include <cstdlib>

// Builds both sides of a linecasc comparison from one RunInput. runinput writes the two mask
// files, derives the arguments and starts the program; transcript, warning and datafile give the
// text to compare with its output, byte for byte. The level table and grid come from the caller's
// N and grid and are not computed here, so a wrong table in a test shows up as a mismatch.
std::string filetext(const MaskText& m) {
  std::string t = format("%d %d\n", m.low, m.high);
  for (double v : m.values) t += format("%.17g\n", v);
  return t;
}

namespace {

// The echo of a mask: one line per coefficient, "<name> Mask[p]=" and its values "%8.6f ".
std::string echo(const char* name, const MaskText& m, int r) {
  // Labels count from 0 whatever the support: bounds -2 and 0 still print Mask[0] to Mask[2]. The
  // values must number (high - low + 1) * r * r, since next is not checked against their size.
  std::string t;
  std::size_t next = 0;
  for (int p = 0; p <= m.high - m.low; ++p) {
    t += std::string(name) + " Mask[" + std::to_string(p) + "]=";
    for (int e = 0; e < r * r; ++e) t += format("%8.6f ", m.values[next++]);
    t += "\n";
  }
  return t;
}

}  // namespace

std::vector<std::string> arguments(const RunInput& s, const std::string& datafile) {
  std::vector<std::string> args{std::to_string(s.r), "scal.txt", "wav.txt", datafile, std::to_string(s.n)};
  if (!s.d.empty()) args.push_back(s.d);
  return args;
}

std::string transcript(const RunInput& s, bool complete) {
  std::string t;
  if (s.d.empty()) t += "The default dilation factor is 2!\n";
  t += "Reading the mask for the scaling function vector...\n" + echo("Scaling", s.scal, s.r);
  t += format("dilation=%d, multiplicity=%d, Iteration of subdivision=%d\n", s.d.empty() ? 2 : std::atoi(s.d.c_str()),
              s.r, s.n);
  t += format("Scaling mask is supported on [%d %d]\n\n", s.scal.low, s.scal.high);
  t += "Reading the mask for the wavelet function vector...\n" + echo("Wavelet", s.wav, s.r);
  t += format("Wavelet mask is supported on [%d %d]\n\n", s.wav.low, s.wav.high);
  // N[0] holds level 1, hence the q - 1.
  for (int q = 1; q <= s.n; ++q) t += format("interation=%d, size of data=[%d  %d]\n", q, 0, s.N[std::size_t(q) - 1]);
  t += "Starting calculate subdivision data.\n";
  // Runs to n - 1 only, so n = 2 prints no such line.
  for (int q = 2; q <= s.n - 1; ++q) t += format("Calculating subdivision level=%d...\n", q);
  t += "Finishing calculation and starting output data, wait...\n";
  if (complete) {
    t += format("iteration=%d Size=[%d %d] Grid=%d\n", s.n, 0, s.N.back(), s.grid);
    t += "Finishing outputing data!\n";
  }
  return t;
}

std::string dataline(double x, const std::vector<double>& values) {
  std::string t = format("%24.16f ", x);
  for (double v : values) t += format("%24.16f ", v);
  return t + "\n";
}

std::string datafile(int grid, double x0, double x1, const std::vector<std::vector<double>>& rows) {
  // Takes the width from the first row, so rows must not be empty.
  std::vector<double> zeros(rows.front().size(), 0.0);
  std::string t = dataline(x0, zeros);
  // Dividing before adding x0 fixes the rounding that 16 decimals can expose; with grid 8 and x0 =
  // -0.5, row 2 lies at -0.25.
  for (std::size_t i = 0; i < rows.size(); ++i) t += dataline(double(i) / grid + x0, rows[i]);
  return t + dataline(x1, zeros);
}

ProgramResult runinput(const TempDir& dir, const RunInput& s, const std::string& out) {
  writefile(dir.file("scal.txt"), filetext(s.scal));
  writefile(dir.file("wav.txt"), filetext(s.wav));
  return runprogram(LINECASC_PATH, arguments(s, out), dir.path);
}

std::string warning(const RunInput& s) {
  int d = s.d.empty() ? 2 : std::atoi(s.d.c_str());
  if (d >= 0) return "";
  // For d = -2 the condition reads i + 2 m <= La.
  return format("Warning: the dilation %d is negative: the samples follow the non-negative index scheme (each level "
                "gathers only the terms with i + %d m <= La) and are not the cascade of the refinement equation "
                "with that dilation.\n",
                d, -d);
}
