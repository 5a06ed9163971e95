/*
 * Keeps one status line on the console's error stream, redrawn in place after a carriage return.
 * startprogress sets the clock and, on a terminal, registers the object with the current run;
 * endprogress blanks the line and withdraws the registration. The run holds only a bare pointer,
 * so the destructor calls endprogress too, and a repeated call finds nothing left to erase.
 */
#include "textio/progress.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include "program/runcontext.h"
#include "textio/console.h"

namespace textio {
namespace {

double seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void eraseline(Progress& p) {
  if (p.shown == 0) return;
  std::fputc('\r', console().err);
  for (std::size_t i = 0; i < p.shown; ++i) std::fputc(' ', console().err);
  std::fputc('\r', console().err);
  std::fflush(console().err);
  p.shown = 0;
}

// "1.5 s", "42 s", "3 min 5 s"
std::string duration(double s) {
  char text[32];
  if (s < 10)
    std::snprintf(text, sizeof text, "%.1f s", s);
  else if (s < 600)
    std::snprintf(text, sizeof text, "%.0f s", s);
  else
    std::snprintf(text, sizeof text, "%.0f min %.0f s", std::floor(s / 60), s - 60 * std::floor(s / 60));
  return text;
}

}  // namespace

void startprogress(Progress& p, const char* group, double rows) {
  p.terminal = ::isatty(::fileno(console().err)) == 1;
  p.group = group;
  p.rows = rows;
  p.start = seconds();
  p.lastshown = 0;
  p.shown = 0;
  const char* after = std::getenv("MW_PROGRESS_AFTER");
  p.after = after ? std::atof(after) : 0.5;
  // The line being shown, so that a run that ends early can erase it first.
  if (p.terminal) thisrun().progress = &p;
}

void showprogress(Progress& p, double rowsdone, double bytes) {
  if (!p.terminal || p.rows <= 0) return;
  double now = seconds(), spent = now - p.start;
  if (spent < p.after || now - p.lastshown < 0.2) return;
  p.lastshown = now;
  double share = rowsdone / p.rows;
  // Assumes the rate so far holds: 30 s spent at a share of 0.25 leaves 30 * 0.75 / 0.25 = 90 s.
  double left = share > 0 ? spent * (1 - share) / share : 0;
  char text[160];
  int len = std::snprintf(text, sizeof text, "%s: %3.0f%% of %.0f rows, %.1f MB/s, %s left", p.group.c_str(),
                          100 * share, p.rows, bytes / 1e6 / spent, duration(left).c_str());
  std::fputc('\r', console().err);
  std::fputs(text, console().err);
  // Spaces cover the tail of a longer earlier text; shown keeps the greatest length so far, so
  // that eraseline blanks the whole width.
  for (std::size_t i = std::size_t(len); i < p.shown; ++i) std::fputc(' ', console().err);
  std::fflush(console().err);
  p.shown = std::size_t(len) > p.shown ? std::size_t(len) : p.shown;
}

Progress::~Progress() { endprogress(*this); }

void endprogress(Progress& p) {
  eraseline(p);
  // Withdraws only its own registration, so ending one line leaves another's in place.
  if (thisrun().progress == &p) thisrun().progress = nullptr;
}

void eraseprogress() {
  if (thisrun().progress) endprogress(*thisrun().progress);
}

}  // namespace textio
