#include "phiatint/run.h"

#include <cstdio>
#include <utility>

#include "memory/membudget.h"
#include "phiatint/mask/maskfile.h"
#include "phiatint/refusals.h"
#include "phiatint/report/analysisreport.h"
#include "phiatint/report/phiatintfile.h"

namespace phiatint {

namespace {

// The values to output (standard output when there is none), and their line in the report.
void writevalues(const Options& o, const Run& a, std::FILE* report) {
  const char* path = o.output ? o.output->c_str() : nullptr;
  std::string why;
  if (!writephiatint(path, a.values, why)) {
    // The message names standard output already when it carried the file.
    if (!path) std::clearerr(stdout);
    fail(-1, textio::Kind::writefailed, why);
  }
  if (path) std::fprintf(report, "\nThe values at the integer points are in %s.\n", path);
}

}  // namespace

LatticeMask readmask(const Options& o) {
  if (o.dims == 1) return readlinemask(o.mask.c_str(), o.r, o.d);
  LatticeMask P = readscalingmask(o.mask.c_str(), o.r);
  if (o.matrix) P.m = *o.matrix;
  return P;
}

Run run(const Options& o, std::optional<LatticeMask> mask, textio::RunContext& c) {
  const textio::RunScope scope(c);
  textio::startbudget();
  const LatticeMask P = mask ? std::move(*mask) : readmask(o);
  Run a;
  a.analysis = analyse(P, o.matrix.has_value());
  a.report = reporttext(a.analysis);
  const IntegerValues& ints = a.analysis.ints;
  if (ints.values.found) a.values = phiatinttext(ints.pts, ints.values.v, P.dims);
  return a;
}

void requirevalues(const Run& run) {
  const IntValues& values = run.analysis.ints.values;
  if (!values.found) fail(2, values.failure);
}

int runphiatint(int argc, char** argv, textio::RunContext& c) {
  const Options o = parse(argc, argv);
  const Run a = run(o, std::nullopt, c);
  std::FILE* report = o.dims == 1 || o.output ? stdout : stderr;
  std::fputs(a.report.c_str(), report);
  std::fflush(report);
  // Without an output a 1-D run is the report alone, as it always was.
  if (o.dims == 1 && !o.output) return 0;
  requirevalues(a);
  writevalues(o, a, report);
  return 0;
}

}  // namespace phiatint
