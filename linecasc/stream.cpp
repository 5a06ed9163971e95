// The storage of the sample stream and the stream itself: blocks of samples computed and
// formatted by the threads side by side, written to the data file in increasing order. Every
// value is the same sum whichever thread computes its block, so the bytes do not depend on the
// number of threads.
#include "linecasc/stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "program/runerror.h"
#include "textio/fixedfmt.h"
#include "linecasc/linecasc.h"
#include "memory/memoryplan.h"
#include "textio/orderedstream.h"

namespace linecasc {

namespace {

// Bytes of a sample line when every field has its 24 characters; the longest a line can be.
double linebytes(int r) { return double(r + 1) * (textio::fieldwidth + 1) + 1.0; }
std::size_t longestline(int r) { return std::size_t(r + 1) * (textio::fixedmaxchars + 1) + 1; }

// Text slots per thread: a thread held up by the system for a few blocks' time does not stop
// the others, which run ahead into the free slots.
constexpr int slotsperthread = 8;

// Samples per block: about 1 MiB of one thread's storage, at least 64 and at most 2048
// samples (so that many blocks keep every thread busy), at most the whole run.
int blocklength(const LineRun& run) {
  const double matrix = double(run.r) * run.r * sizeof(double);
  const double persample =
      2 * matrix + (run.b.length + 2.0) * run.r * sizeof(double) + slotsperthread * linebytes(run.r);
  const double target = std::clamp(double(1 << 20) / persample, 64.0, 2048.0);
  return int(std::min<double>(target, double(lastline(run)) + 1));
}

// capacity[n-1] = block; a window of S indices of level q reads at most (S - 1 + La) / D + 1
// indices of level q-1 (the terms of first..last lie between (first - La) / d and last / d,
// for d < 0 within 0..La / D); no window exceeds its level.
std::vector<int> windowcapacities(const LineRun& run, int block) {
  std::vector<int> capacity(std::size_t(run.n), 0);
  std::int64_t size = block;
  for (int q = run.n - 1; q >= 2; --q) {
    size = std::min<std::int64_t>(size, std::int64_t(run.N[std::size_t(q)]) + 1);
    capacity[std::size_t(q)] = int(size);
    size = (size - 1 + run.a.length) / run.D + 1;
  }
  return capacity;
}

double textbytes(const LineRun& run) {
  return double(run.stream.block) * linebytes(run.r) + double(longestline(run.r));
}

// One thread's windows, cursor columns and sums, with its text slots.
double threadbytes(const LineRun& run) {
  const double matrix = double(run.r) * run.r * sizeof(double);
  const double columns = double(run.stream.block) * run.r * sizeof(double) * (run.b.length + 2.0);
  double bytes = columns + slotsperthread * textbytes(run) + exactthreadbytes(run);
  for (int q = 2; q <= run.n - 1; ++q) bytes += double(run.stream.capacity[std::size_t(q)]) * matrix;
  return bytes;
}

BlockWork allocblockwork(const LineRun& run) {
  BlockWork work;
  work.level.resize(std::size_t(run.n));
  for (int q = 2; q <= run.n - 1; ++q)
    work.level[std::size_t(q)] = allocmatrixsequence(0, run.stream.capacity[std::size_t(q)] - 1, run.r);
  work.columns = allocmatrix(std::int64_t(run.stream.block) * (run.b.length + 1), run.r);
  work.cursors.resize(std::size_t(run.b.length) + 1);
  work.w = allocmatrix(run.stream.block, run.r);
  work.exact = allocexactwork(run);
  return work;
}

// The lines of samples i0..i1 into text, from its start.
void formatblock(const LineRun& run, const BlockWork& work, int i0, int i1, double x0, int Gout,
                 textio::TextBlock& text) {
  const std::size_t r = std::size_t(run.r);
  const std::size_t longest = longestline(run.r);
  const double* w = work.w.get();
  text.used = 0;
  for (std::int64_t i = i0; i <= i1; ++i) {
    textio::reserveblock(text, longest);
    char* out = text.text + text.used;
    out = textio::putfixed24(out, lineabscissa(run, i, x0, Gout));
    *out++ = ' ';
    const double* sample = w + std::size_t(i - i0) * r;
    for (std::size_t j = 0; j < r; ++j) {
      out = textio::putfixed24(out, sample[j]);
      *out++ = ' ';
    }
    *out++ = '\n';
    text.used = std::size_t(out - text.text);
  }
}

}  // namespace

void planstream(LineRun& run, double beside) {
  SampleStream& s = run.stream;
  s.block = blocklength(run);
  s.capacity = windowcapacities(run, s.block);
  // The run's memory plan: the zero matrix shared, each thread's windows, columns and text
  // slots, the sink's arrays beside them; as many threads as the blocks and the memory allow.
  textio::MemoryPlan& plan = run.memory;
  plan = textio::MemoryPlan{};
  plan.beside = beside;
  plan.shared = double(run.r) * run.r * sizeof(double);
  plan.perthread = threadbytes(run);
  plan.blocks = (std::int64_t(lastline(run)) + s.block) / s.block;
  textio::settleplan(plan);

  s.zero = allocmatrixsequence(0, 0, run.r);
  s.work.clear();
  s.text.clear();
  for (int t = 0; t < plan.threads; ++t) {
    s.work.push_back(allocblockwork(run));
    for (int slot = 0; slot < slotsperthread; ++slot) {
      s.text.emplace_back();
      textio::reserveblock(s.text.back(), std::size_t(textbytes(run)));  // booked as it is reserved
    }
  }
}

// An ordered-block stream (orderedstream.h) of one lane: block k goes to slot k mod S once
// block k - S is written; the thread that finds the next block made writes it. Waits sleep
// rather than spin, so a thread held up by the system does not keep the others' processors busy.
void streamsamples(LineRun& run, textio::OutFile& f, double x0, int Gout) {
  SampleStream& s = run.stream;
  const int top = lastline(run);
  textio::OrderedStream o;
  o.blocks = std::size_t((std::int64_t(top) + s.block) / s.block);
  o.lanes = 1;
  o.slots = s.text.size();
  o.threads = int(s.work.size());
  o.group = "data file";
  o.rows = double(top) + 1;
  o.rowsdone = [&](std::size_t k) { return double(std::min<std::int64_t>(std::int64_t(k) * s.block, top + 1)); };
  o.make = [&](std::size_t k, std::size_t slot, int worker) {
    BlockWork& work = s.work[std::size_t(worker)];
    const int i0 = int(std::int64_t(k) * s.block);
    const int i1 = int(std::min<std::int64_t>(top, (std::int64_t(k) + 1) * s.block - 1));
    if (run.exact.on)
      exactsamples(run, work, i0, i1);
    else
      blocksamples(run, work, i0, i1);
    formatblock(run, work, i0, i1, x0, Gout, s.text[slot]);
  };
  o.write = [&](std::size_t, std::size_t slot, std::size_t) {
    textio::putblock(f, s.text[slot].text, s.text[slot].used);
    return f.error != 0 ? -1.0 : double(s.text[slot].used);
  };
  textio::runorderedstream(o);
}

}  // namespace linecasc
