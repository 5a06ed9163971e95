// putfixed24 against snprintf("%24.16f") and std::to_chars on the values a cascade prints, and
// OutFile against fprintf for a file of ten million numbers.
#include "textio/fixedfmt.h"
#include "textio/outfile.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Wavelet values in [-3, 3] with full mantissas, interleaved with coordinates k / 2^10, as a
// grid file alternates them.
const std::vector<double>& values() {
  // Built on the first call and then shared, so every benchmark formats the same numbers; callers
  // fetch it before their timed loop.
  static const std::vector<double> v = [] {
    std::vector<double> out;
    std::uint64_t s = 12345;
    auto next = [&s] {
      std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      return z ^ (z >> 31);
    };
    // The count must stay a power of two, because the file benchmarks wrap their index with size()
    // - 1 as a bit mask.
    const int count = 1 << 16;
    for (int i = 0; i < count; ++i) {
      if (i % 4 == 0) {
        // Integers -4096..4095 over 1024, so 1536 becomes 1.5: every fourth value is a short
        // binary fraction from -4 up to just below 4.
        out.push_back(std::ldexp(double(int(next() % 8192) - 4096), -10));
      } else {
        // The top 53 bits scaled to [0, 1), then stretched to [-3, 3); a draw of 2^52 gives 0.5
        // and so 0.
        out.push_back(double(next() >> 11) * 0x1p-53 * 6.0 - 3.0);
      }
    }
    return out;
  }();
  return v;
}

// format(buf, x) must write at buf and return the end of its text; the difference is the length
// added to bytes.
template <typename Format>
void run(benchmark::State& state, Format format) {
  const std::vector<double>& v = values();
  char buf[512];
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (double x : v) {
      bytes += std::size_t(format(buf, x) - buf);
      // Together with the clobber this makes the text count as read, so the compiler cannot drop
      // the formatting.
      benchmark::DoNotOptimize(buf);
      benchmark::ClobberMemory();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(std::int64_t(state.iterations() * v.size()));
  // Reported as the time of one value.
  state.counters["ns/value"] = benchmark::Counter(double(state.iterations() * v.size()),
                                                  benchmark::Counter::kIsRate |
                                                      benchmark::Counter::kInvert);
}

void BM_putfixed24(benchmark::State& state) {
  run(state, [](char* out, double x) { return textio::putfixed24(out, x); });
}

void BM_snprintf(benchmark::State& state) {
  // snprintf returns the length without the closing NUL, so the sum points at the end of the text,
  // as run expects.
  run(state, [](char* out, double x) { return out + std::snprintf(out, 512, "%24.16f", x); });
}

void BM_to_chars_padded(benchmark::State& state) {
  run(state, [](char* out, double x) {
    // The longest finite double needs 1 + 309 + 1 + 16 = 327 characters in this format, so the
    // conversion always fits.
    char text[400];
    auto res = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 16);
    int len = int(res.ptr - text);
    // Right-aligns as a width of 24 does: -1.5 gives 19 characters and 5 spaces, while longer text
    // is kept whole.
    int pad = len < 24 ? 24 - len : 0;
    std::memset(out, ' ', std::size_t(pad));
    std::memcpy(out + pad, text, std::size_t(len));
    return out + pad + len;
  });
}

BENCHMARK(BM_putfixed24);
BENCHMARK(BM_snprintf);
BENCHMARK(BM_to_chars_padded);

constexpr int filenumbers = 10'000'000;

// The process id keeps runs going on at the same time from writing to one file.
std::string benchpath() { return "/tmp/textio_bench." + std::to_string(::getpid()) + ".txt"; }

void setfilecounters(benchmark::State& state) {
  state.SetItemsProcessed(std::int64_t(state.iterations()) * filenumbers);
  state.counters["ns/value"] = benchmark::Counter(double(state.iterations()) * filenumbers,
                                                  benchmark::Counter::kIsRate |
                                                      benchmark::Counter::kInvert);
}

// Ten million numbers, two to a line, as a two-column data file.
void BM_file_outfile(benchmark::State& state) {
  const std::vector<double>& v = values();
  std::string path = benchpath();
  for (auto _ : state) {
    textio::OutFile f;
    if (!textio::openout(f, path.c_str())) {
      state.SkipWithError("cannot open the file");
      break;
    }
    for (int i = 0; i < filenumbers; ++i) {
      // Even i starts a line and is followed by two spaces; odd i ends it with a newline. The
      // separator's length is passed along and must match it.
      bool second = i & 1;
      textio::putnumber(f, v[std::size_t(i) & (v.size() - 1)], second ? "\n" : "  ",
                        second ? 1 : 2);
    }
    if (!textio::closeout(f)) {
      state.SkipWithError(textio::writefailure(f).c_str());
      break;
    }
  }
  ::unlink(path.c_str());
  setfilecounters(state);
}

void BM_file_fprintf(benchmark::State& state) {
  const std::vector<double>& v = values();
  std::string path = benchpath();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
      state.SkipWithError("cannot open the file");
      break;
    }
    for (int i = 0; i < filenumbers; ++i) {
      // The mask is i modulo 65536, so the values repeat from the start after each full pass.
      std::fprintf(f, (i & 1) ? "%24.16f\n" : "%24.16f  ", v[std::size_t(i) & (v.size() - 1)]);
    }
    // fclose flushes what stdio still holds, so a full disk may show up only here, and that last
    // write is timed too.
    if (std::fclose(f) != 0) {
      state.SkipWithError("cannot write the file");
      break;
    }
  }
  ::unlink(path.c_str());
  setfilecounters(state);
}

BENCHMARK(BM_file_outfile)->Unit(benchmark::kMillisecond);
// One iteration writes the whole file: 5 million lines of 24 + 2 + 24 + 1 bytes, 255 MB.
BENCHMARK(BM_file_fprintf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
