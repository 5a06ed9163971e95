#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <utility>
#include <sys/stat.h>
#include <omp.h>
#include <unistd.h>

#include "memory/membudget.h"
#include "textio/outfile.h"

namespace {

// 128 KiB for the levels and the stream, and the buffers of up to eight data files (r <= 3).
const double harnesscap = 128 * 1024 + 8 * double(textio::outbufsize);

}  // namespace

void setupharness() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/mwfuzz.XXXXXX";
  if (::mkdtemp(tmpl) == nullptr || ::chdir(tmpl) != 0) std::abort();
  ::mkdir("data", 0755);
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  // The same cap for what runs in the process's own context (phiatint's analyses).
  textio::capmemory(harnesscap);
  // The runs are tiny: one thread, as the bytes are the same for any number of them.
  omp_set_num_threads(1);
}

std::vector<std::string> splitinput(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < count)
      parts.emplace_back();
    else
      parts.back() += char(data[i]);
  }
  parts.resize(count);
  return parts;
}

void writescratch(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
}

namespace {

// How the runs ended, by status, printed at exit when MW_FUZZ_TALLY is set: the share that a
// memory refusal (status 1) ends tells how much of the cascade the inputs reach.
std::map<int, long>& tally() {
  // Never destroyed: the tally is printed by an exit handler, after static destructors may run.
  static std::map<int, long>* t = new std::map<int, long>;
  return *t;
}

void printtally() {
  std::fprintf(stderr, "statuses:");
  for (const auto& [status, count] : tally()) std::fprintf(stderr, " %d:%ld", status, count);
  std::fprintf(stderr, "\n");
}

int ended(int status) {
  static const bool counting = [] {
    if (std::getenv("MW_FUZZ_TALLY") == nullptr) return false;
    std::atexit(printtally);
    return true;
  }();
  if (counting) ++tally()[status];
  return status;
}

}  // namespace

int callrun(int (*run)(int, char**, textio::RunContext&), std::vector<std::string> words) {
  return callrun(run, std::move(words), harnesscap);
}

int callrun(int (*run)(int, char**, textio::RunContext&), std::vector<std::string> words, double cap) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  textio::RunContext context;
  context.memory.cap = cap;
  try {
    return ended(run(int(words.size()), argv.data(), context));
  } catch (...) {
    return ended(textio::runerrorof(std::current_exception()).status);
  }
}
