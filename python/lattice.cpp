// The 2-D cascade under a dilation matrix M (lattice2d): phi and psi at the points M^-n j of
// their supports, started from phiatint's values at the integers for that M.
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "lattice2d/latticecascade.h"
#include "phiatint/mask/maskfile.h"
#include "phiatint/run.h"
#include "python/pyrun.h"

using namespace phiatint;

namespace {

// entries: a, b, c, d of M = [[a, b], [c, d]], as phiatint --matrix takes them.
py::object cascadematrix(const std::string& scaling, const std::string& wavelet, int r, int n,
                         const std::vector<int>& entries) {
  lattice2d::LatticeSamples s;
  return captured(
      [&](textio::RunContext& c) {
        const Run a = run(phiatintoptions(scaling, r, entries), std::nullopt, c);
        requirevalues(a);
        const textio::RunScope scope(c);
        LatticeMask Q = readscalingmask(wavelet.c_str(), a.analysis.P.r);
        Q.m = a.analysis.P.m;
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
