#include "phiatint/report/analysisreport.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "phiatint/report/lineintreport.h"
#include "phiatint/report/report.h"

namespace phiatint {

namespace {

void printanalysis(std::FILE* out, const Analysis& a) {
  if (a.P.dims == 2) {
    printreport(out, a.ints.pts, a.sum, a.ints.eigs, a.sumrules, a.ints.values, a.sobolev, a.matrix ? &a.P : nullptr,
                &a.holder);
    return;
  }
  printlinereport(out, a.P, a.sum, a.sumrules, a.sobolev);
  printholder(out, a.holder);
  printlineintreport(out, a.sum, a.ints);
}

}  // namespace

std::string reporttext(const Analysis& a) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* f = ::open_memstream(&text, &size);
  if (!f) throw std::bad_alloc();
  printanalysis(f, a);
  // A write or the last flush that finds no memory marks the stream: the text it leaves is cut
  // short, and an empty one is never a report.
  const bool written = std::fclose(f) == 0 && size > 0;
  std::string s = written ? std::string(text, size) : std::string();
  std::free(text);
  if (!written) throw std::bad_alloc();
  return s;
}

}  // namespace phiatint
