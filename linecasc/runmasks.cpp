// The two masks of a linecasc run, given or read from their files, with the run-parameter line and the support lines.
#include <cstdio>

#include "linecasc/linecasc.h"
#include "linecasc/mask.h"
#include "textio/console.h"

namespace linecasc {

// Stores the two masks in the run, from the caller's values when given and otherwise from the
// files named in the run, and prints their supports. run.r must be set beforehand, as it sizes
// each coefficient.
void readscalingmask(LineRun& run, const std::optional<MaskValues>& given) {
  if (given)
    run.a = maskofvalues(*given, run.r, "scaling");
  else
    run.a = readmaskfile(run.scalpath, run.r, "Can not open files for reading the mask!",
                       "Reading the mask for the scaling function vector...\n", "Scaling Mask[%d]=");
  // Printed for both sources, whereas the reading line and the coefficient echo appear only when a
  // file is read.
  std::fprintf(textio::console().out, "dilation=%d, multiplicity=%d, Iteration of subdivision=%d\n", run.d, run.r, run.n);
  warnnegativedilation(run);
  std::fprintf(textio::console().out, "Scaling mask is supported on [%d %d]\n\n", run.a.low, run.a.high);
}

// Fills run.b alone and leaves run.a untouched; the wavelet mask has its own bounds but shares the
// multiplicity run.r.
void readwaveletmask(LineRun& run, const std::optional<MaskValues>& given) {
  if (given)
    run.b = maskofvalues(*given, run.r, "wavelet");
  else
    run.b = readmaskfile(run.wavpath, run.r, "Can not open file containing the wavelet mask for reading!",
                       "Reading the mask for the wavelet function vector...\n", "Wavelet Mask[%d]=");
  std::fprintf(textio::console().out, "Wavelet mask is supported on [%d %d]\n\n", run.b.low, run.b.high);
}

}  // namespace linecasc
