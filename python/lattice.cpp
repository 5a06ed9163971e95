// The 2-D cascade under a dilation matrix M (lattice2d): phi and psi at the points M^-n j of
// their supports, started from phiatint's values at the integers for that M.
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "lattice2d/latticecascade.h"
#include "phiatint/mask/maskfile.h"
#include "python/phiatintcall.h"

using namespace phiatint;

namespace {

// The wavelet mask under the scaling mask's dilation matrix: values given, or its file read as
// phiatint reads a scaling mask.
LatticeMask waveletmask(const std::optional<grid2d::Mask2D>& given, const std::string& path, const LatticeMask& P) {
  LatticeMask Q = given ? latticemask(grid2d::stackofvalues(*given, P.r, "wavelet"), given->support, P.r)
                        : readscalingmask(path.c_str(), P.r);
  Q.m = P.m;
  return Q;
}

// entries: a, b, c, d of M = [[a, b], [c, d]], as phiatint --matrix takes them. Each mask a
// file's name or (support, coeffs).
py::object cascadematrix(const py::object& scaling, const py::object& wavelet, int r, int n,
                         const std::vector<int>& entries) {
  const PhiatintInput in = phiatintinput(scaling, r, entries);
  std::string wavpath;
  const std::optional<grid2d::Mask2D> wav = mask2darg(wavelet, wavpath);
  lattice2d::LatticeSamples s;
  return captured(
      [&](textio::RunContext& c) {
        const Run a = phiatintrun(in, c);
        requirevalues(a);
        const textio::RunScope scope(c);
        const LatticeMask Q = waveletmask(wav, wavpath, a.analysis.P);
        s = lattice2d::latticecascade(a.analysis.P, Q, a.analysis.ints.pts, a.analysis.ints.values.v, n);
      },
      [&]() -> py::object {
        const py::ssize_t N = py::ssize_t(s.points.size()), rr = py::ssize_t(s.r);
        // phi and psi as (r, N): the component first.
        std::vector<double> phi(s.phi.size()), psi(s.psi.size());
        for (py::ssize_t i = 0; i < N; ++i)
          for (py::ssize_t c = 0; c < rr; ++c) {
            phi[std::size_t(c * N + i)] = s.phi[std::size_t(i * rr + c)];
            psi[std::size_t(c * N + i)] = s.psi[std::size_t(i * rr + c)];
          }
        return py::make_tuple(handover(std::move(s.x), {N}), handover(std::move(s.y), {N}),
                              handover(std::move(phi), {rr, N}), handover(std::move(psi), {rr, N}));
      });
}

}  // namespace

void bindlattice(py::module_& m) {
  m.def("cascadematrix", &cascadematrix, py::arg("scaling"), py::arg("wavelet"), py::arg("r"), py::arg("n"),
        py::arg("matrix"));
}
