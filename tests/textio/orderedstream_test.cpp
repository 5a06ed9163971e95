// The ordered-block stream: each lane receives its blocks in order whatever order the threads
// make them in; a failed write or a throwing block stops it; the slots bound what is in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "textio/orderedstream.h"
#include "threads/threadteam.h"

namespace {

struct Case {
  std::size_t blocks, lanes, slots;
  int threads;
};

// A block's text in a slot: its number, so a lane can check what it gets.
struct Fixture {
  std::vector<std::size_t> slot;  // the block each slot holds
  std::vector<std::vector<std::size_t>> got;  // per lane, the blocks in the order written
  std::vector<std::size_t> lanesdone;          // per block, the lanes that have written it
  std::atomic<int> inflight{0}, most{0};
  std::mutex lock;
};

textio::OrderedStream streamof(const Case& c, Fixture& f) {
  f.slot.assign(c.slots, 0);
  f.got.assign(c.lanes, {});
  f.lanesdone.assign(c.blocks, 0);
  textio::OrderedStream s;
  s.blocks = c.blocks;
  s.lanes = c.lanes;
  s.slots = c.slots;
  s.threads = c.threads;
  s.make = [&f, c](std::size_t k, std::size_t slot, int worker) {
    ASSERT_LT(worker, c.threads);
    int now = ++f.inflight;
    for (int m = f.most; now > m && !f.most.compare_exchange_weak(m, now);) {
    }
    // Later blocks often finish first.
    std::this_thread::sleep_for(std::chrono::microseconds((k * 7919) % 5 * 50));
    f.slot[slot] = k;
  };
  s.write = [&f, c](std::size_t k, std::size_t slot, std::size_t lane) {
    EXPECT_EQ(f.slot[slot], k);
    std::lock_guard<std::mutex> hold(f.lock);
    f.got[lane].push_back(k);
    if (++f.lanesdone[k] == c.lanes) --f.inflight;
    return 1.0;
  };
  return s;
}

}  // namespace

TEST(OrderedStream, EveryLaneTakesItsBlocksInOrder) {
  const Case cases[] = {{1, 1, 1, 1}, {40, 1, 3, 4}, {200, 4, 19, 15}, {57, 3, 2, 8}, {30, 2, 64, 3}, {9, 5, 1, 6}};
  for (const Case& c : cases) {
    Fixture f;
    textio::runorderedstream(streamof(c, f));
    for (std::size_t l = 0; l < c.lanes; ++l) {
      ASSERT_EQ(f.got[l].size(), c.blocks) << "lane " << l;
      for (std::size_t k = 0; k < c.blocks; ++k) ASSERT_EQ(f.got[l][k], k);
    }
    EXPECT_LE(std::size_t(f.most), c.slots);
  }
}

TEST(OrderedStream, AFailedWriteOrAThrowingBlockStopsIt) {
  const Case c{300, 2, 6, 6};
  {
    Fixture f;
    textio::OrderedStream s = streamof(c, f);
    auto write = s.write;
    s.write = [write](std::size_t k, std::size_t slot, std::size_t lane) {
      return lane == 1 && k == 20 ? -1.0 : write(k, slot, lane);
    };
    textio::runorderedstream(s);
    EXPECT_EQ(f.got[1].size(), 20u);
    EXPECT_LT(f.got[0].size(), 20u + c.slots + 1);
  }
  {
    Fixture f;
    textio::OrderedStream s = streamof(c, f);
    auto make = s.make;
    s.make = [make](std::size_t k, std::size_t slot, int worker) {
      if (k == 50) throw std::runtime_error("block 50");
      make(k, slot, worker);
    };
    EXPECT_THROW(textio::runorderedstream(s), std::runtime_error);
    EXPECT_LE(f.got[0].size(), 50u);
  }
}

TEST(ThreadTeam, EveryItemOnceAndTheFirstErrorPassedOn) {
  std::vector<std::atomic<int>> seen(1001);
  textio::parallelfor(seen.size(), 4, [&](std::size_t i, int) { ++seen[i]; }, 7);
  for (std::atomic<int>& s : seen) ASSERT_EQ(s, 1);
  EXPECT_THROW(textio::parallelfor(100, 1, [](std::size_t i, int) { if (i == 37) throw std::runtime_error("37"); }, 5),
               std::runtime_error);
}
