// The wavelet samples as a stream of blocks. No level is held whole: a block of samples i0..i1
// reads level n-1 at i - G*p for each wavelet coefficient p = 0..Lb (Lb + 1 cursors G apart),
// and a window of level q at first..last reads level q-1 only at the m of its terms, a window
// about |d| times shorter. So each cursor of a block computes its window of level n-1 from
// windows of the levels below, down to the mask, and the memory of a thread is a few blocks'
// worth whatever the level. Blocks are computed and formatted by the threads side by side into
// a ring of text slots, and written in order by whichever thread finds the next one made (textio/orderedstream.h).
#pragma once

#include <vector>

#include "memory/storage.h"

#include "linecasc/cascade.h"
#include "linecasc/exactvalues.h"
#include "linecasc/matrixsequence.h"
#include "textio/outfile.h"
#include "textio/textblock.h"

namespace linecasc {

struct LineRun;

// One thread's working storage: the window of each level 2..n-1 for one cursor at a time, the
// column 0 of level n-1 that each cursor reads for the block, and the block's column-0 sums.
struct BlockWork {
  std::vector<MatrixSequence> level;  // level[q] for q = 2..n-1; first..last set for each window
  Block columns;                      // Lb + 1 columns of block * r values
  std::vector<CursorColumn> cursors;  // where cursor p's column starts
  Block w;                            // r sums per sample of the block
  ExactWork exact;                    // psi's own values: W over the block (exactvalues.h)
};

struct SampleStream {
  int block = 1;              // samples per block
  std::vector<int> capacity;  // capacity[q]: the most indices of level q a window can need
  MatrixSequence zero;        // r x r entries of 0.0: level n-1 above N[n-1]
  std::vector<BlockWork> work;  // one per thread
  // The ring of text slots, a few per thread, each for one block's lines and booked; a slot
  // grows only for values wider than their 24 characters.
  std::vector<textio::TextBlock> text;
};

// The block length, the window capacities and the run's memory plan (memory/memoryplan.h: the
// threads' storage, with the sink's beside bytes held next to it): refused there with
// textio::memoryfailure() before anything is allocated, else the storage of the threads it
// settled on.
void planstream(LineRun& run, double beside);

// Level q (2..n-1) over first..last, computed in work's windows; level 1 is the mask itself.
const MatrixSequence& levelwindow(const LineRun& run, BlockWork& work, int q, int first, int last);

// Column 0 of w(i) for i in i0..i1 into work.w, sample i at (i - i0) * r.
void blocksamples(const LineRun& run, BlockWork& work, int i0, int i1);

// Every sample line, x(i) = i / Gout + x0 and column 0 of w(i), "%24.16f " each, into f in
// increasing i. Stops computing once a write to f has failed (f keeps the error).
void streamsamples(LineRun& run, textio::OutFile& f, double x0, int Gout);

}  // namespace linecasc
