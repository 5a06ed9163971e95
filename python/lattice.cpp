// The 2-D cascade under a dilation matrix M (lattice2d): phi and psi at the points M^-n j of
// their supports, started from phiatint's values at the integers for that M.
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "lattice2d/latticecascade.h"
#include "phiatint/analysis.h"
#include "phiatint/mask/maskfile.h"
#include "phiatint/refusals.h"
#include "python/pyrun.h"

using namespace phiatint;

namespace {

// entries: a, b, c, d of M = [[a, b], [c, d]], as phiatint --matrix takes them.
py::object cascadematrix(const std::string& scaling, const std::string& wavelet, int r, int n,
                         const std::vector<int>& entries) {
  lattice2d::LatticeSamples s;
  return captured(
      [&](textio::RunContext&) {
        const int m = multiplicityof(word(r).c_str());
        if (entries.size() != 4)
          throw textio::RunError(-1, textio::Kind::argument, "Bad dilation matrix: it must have the four entries a, b, c, d.");
        const std::string e[4] = {word(entries[0]), word(entries[1]), word(entries[2]), word(entries[3])};
        const char* words[4] = {e[0].c_str(), e[1].c_str(), e[2].c_str(), e[3].c_str()};
        const DilationMatrix M = dilationmatrixof(words);
        const Analysis2D a = analysemask2d(scaling.c_str(), m, &M);
        if (!a.values.found) fail(2, a.values.failure);
        Support box;
        const GridStack Q = readscalingmask(wavelet.c_str(), m, box);
        LatticeMask L = latticemask(Q, box, m);
        L.m = M;
        s = lattice2d::latticecascade(a.L, L, a.pts, a.values.v, n);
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
