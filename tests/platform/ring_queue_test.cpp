// The pools' queue: first in, first out across the ring's seam and through its growth.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ring_queue.h"
#include "support/alloc_counter.h"

using platform::RingQueue;

namespace {

std::vector<std::string> Drain(RingQueue<std::string>& q) {
  std::vector<std::string> out;
  while (!q.empty()) {
    out.push_back(q.front());
    q.pop_front();
  }
  return out;
}

TEST(RingQueue, KeepsItsOrderWhenItGrowsWithItsHeadPastTheSeam) {
  RingQueue<std::string> q;
  q.reserve(4);
  for (const char* s : {"a", "b", "c", "d"}) q.emplace_back(s);
  q.pop_front();
  q.pop_front();
  q.emplace_back("e");
  q.emplace_back("f");  // the ring is full, its oldest in the middle of the array
  q.emplace_back("g");  // and grows
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(q[0], "c");
  EXPECT_EQ(q[4], "g");
  EXPECT_EQ(Drain(q), (std::vector<std::string>{"c", "d", "e", "f", "g"}));
}

TEST(RingQueue, CyclingWithinItsRoomAllocatesNothing) {
  RingQueue<int> q;
  q.reserve(8);
  for (int i = 0; i < 8; ++i) q.emplace_back(i);
  testsupport::AllocationCounter counter;
  for (int turn = 0; turn < 1000; ++turn) {
    const int oldest = q.front();
    q.pop_front();
    q.emplace_back(oldest);
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(q.front(), 1000 % 8);
}

}  // namespace
