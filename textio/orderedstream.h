// A text stream of blocks written in order. Block k (0..blocks-1) is made, computed and
// formatted whole, by one thread into buffer slot k mod slots; its text for each lane (one lane
// per file) is then written after block k-1's text of that lane, by whichever thread finds it
// next in order. Lanes are written side by side, each by one thread at a time; a slot is made
// again once every lane of its block is written, so at most `slots` blocks are held at once.
// Threads with nothing to do sleep on a condition variable: none spins. The bytes of every
// file are those of a single thread making and writing the blocks one after the other.
#pragma once

#include <cstddef>
#include <functional>

namespace textio {

struct OrderedStream {
  std::size_t blocks = 0;
  std::size_t lanes = 1;
  std::size_t slots = 1;
  int threads = 1;
  // Makes block k into slot, on thread worker (0..threads-1: the index of its own scratch).
  std::function<void(std::size_t k, std::size_t slot, int worker)> make;
  // Writes lane's text of the block held in slot; returns the bytes it handed to the file, or
  // -1 after a failed write, which stops the stream.
  std::function<double(std::size_t k, std::size_t slot, std::size_t lane)> write;
  // The progress line: group, rows in all, and the rows done once blocks 0..k-1 are written.
  const char* group = "";
  double rows = 0;
  std::function<double(std::size_t k)> rowsdone;
};

// Runs the stream to its end, or to a failed write. An exception thrown by make or write stops
// it too and is thrown again once every thread has ended and the progress line is erased.
void runorderedstream(const OrderedStream& s);

}  // namespace textio
