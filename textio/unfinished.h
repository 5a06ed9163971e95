// The data files a run has begun and not finished, by path, in a fixed table that a signal
// handler may read: an interrupted run removes them (unlink(2) and write(2) only), so that no
// file it leaves can be taken for a complete one. One table for the process, whatever runs are
// under way in it: each entry is taken and given back by compare-and-swap.
#pragma once

namespace textio {

// Enters path; the slot it takes, or -1 when the table is full or no memory is left for the
// name (such a file is then not removed on an interrupt).
int markunfinished(const char* path);

// The file of the slot is complete (or already removed): an interrupt leaves it.
void markfinished(int slot);

// Removes every file still in the table and empties it. Async-signal-safe. The names removed
// go into text (at most size bytes, NUL-terminated), separated by ", "; returns their number.
int removeunfinished(char* text, unsigned long size);

}  // namespace textio
