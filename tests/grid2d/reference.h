// A second, deliberately literal model of a two-dimensional run: row-indexed grids, one sum per
// cell with its term range computed in place, printf for every number. The programs must
// reproduce its console text and files byte for byte.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Record {
  int i, j;                    // offsets from the box's low ends
  std::vector<double> values;  // r*r for a mask, r for the start values
};

struct RecordFile {
  int xlo, xhi, ylo, yhi;
  std::vector<Record> records;
};

struct RunInput {
  int r = 1;
  int n = 1;
  int argc = 4;  // 4: no ratio; 5: ratio; 6: ratio and start values
  int ratio = 1;
  RecordFile scal, wav, start;
  bool jet = false;  // gridjet instead of gridcasc
};

struct RunOutput {
  std::string out;                           // standard output
  std::map<std::string, std::string> files;  // "data/x.dat" -> contents
};

RunOutput referencerun(const RunInput& in);

// The file text of a record file, numbers with "%.17g" so that they read back exactly.
std::string recordfiletext(const RecordFile& f);
