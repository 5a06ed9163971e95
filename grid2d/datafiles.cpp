#include "datafiles.h"

#include <cstdio>
#include "endrun.h"


std::vector<int> sampledindices(int lo, int hi, int ratio) {
  std::vector<int> out;
  for (int i = lo; i <= hi; ++i)
    if (i % ratio == 0) out.push_back(i);
  return out;
}

SampledAxes startoutput(RunValues& run) {
  std::fputs("Output data: x.dat, y.dat, mat1.dat, mat2.dat,...\n", stdout);
  run.p *= 2;
  const Box& b = run.level[std::size_t(run.n)];
  return {sampledindices(b.xlo, b.xhi, run.ratio), sampledindices(b.ylo, b.yhi, run.ratio)};
}

void opendatafile(textio::OutFile& f, const char* name) {
  if (!textio::openout(f, name)) {
    failrun(-1, "Can no open file for writing!\n");
  }
}

void closedatafile(textio::OutFile& f) {
  if (!textio::closeout(f)) {
    failrun(-1, textio::writefailure(f) + "\n");
  }
}

void writecoordinates(const char* name, const std::vector<int>& indices, int p, const double* first,
                      const double* last) {
  textio::OutFile f;
  opendatafile(f, name);
  if (first) textio::putnumber(f, *first, "\n", 1);
  for (int i : indices) textio::putnumber(f, double(i) / p, "\n", 1);
  if (last) textio::putnumber(f, *last, "\n", 1);
  closedatafile(f);
}
