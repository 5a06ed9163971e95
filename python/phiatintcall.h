// What the module's calls of phiatint's run share: the scaling mask handed over as values or
// as a file's name, the options checked with the program's messages, and the findings as Python
// values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "phiatint/run.h"
#include "python/pyrun.h"

// What a call hands to phiatint's run: its options, checked with the program's messages, and
// the scaling mask as values, or none where the options name its file.
struct PhiatintInput {
  phiatint::Options options;
  std::optional<grid2d::Mask2D> values2d;
  std::optional<linecasc::MaskValues> values1d;
};

// matrix: the four entries of --matrix, or none for 2I.
PhiatintInput phiatintinput(const py::object& mask, int r, const std::vector<int>& matrix);
PhiatintInput phiatintinput1d(const py::object& mask, int r, int d);

// phiatint's run of the input in c, values given as they are ("Bad scaling mask: ..." where
// they do not fit their support).
phiatint::Run phiatintrun(const PhiatintInput& in, textio::RunContext& c);

// M as a numpy array (rows, cols).
py::array_t<double> matrixarray(const Eigen::MatrixXd& M);

// The message phiatint ends with where it cannot vouch for the values.
textio::RunError refusal(const std::string& failure);

