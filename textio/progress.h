// How far a long run has come, on a terminal: one line on standard error rewritten in place
// (carriage return) while the data files are written: the file group, the share of its rows,
// the rate and the time left. Nothing at all when standard error is not a terminal, so that
// redirected transcripts stay byte for byte, and nothing for a run shorter than about half a
// second. The line is erased before any other text is printed.
#pragma once

#include <cstddef>
#include <string>

namespace textio {

struct Progress {
  bool terminal = false;
  std::string group;     // "mat and deriv files", "data file"
  double rows = 0;       // rows in all
  double start = 0;      // seconds, monotonic
  double lastshown = 0;
  double after = 0.5;     // seconds before the first line
  std::size_t shown = 0;  // characters on the line now

  Progress() = default;
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // A run that unwinds past its progress line erases it, and no stale line is left to erase.
  ~Progress();
};

// Starts the line's clock for a group of rows; shows nothing yet. MW_PROGRESS_AFTER (seconds)
// moves the half second before the first line: for a test on a machine fast enough to finish
// its run before that.
void startprogress(Progress& p, const char* group, double rows);

// rows done and bytes written so far; redraws the line at most a few times a second.
void showprogress(Progress& p, double rowsdone, double bytes);

// Erases the line, if one is shown.
void endprogress(Progress& p);

// Erases whatever progress line is shown: before a message of a run that ends early.
void eraseprogress();

}  // namespace textio
