// Listener lists and the shared random generator.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/random.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

TEST(Event, ListenersRunInOrderAndOnesAddedDuringInvokeWaitForTheNext) {
  Event<int> event;
  std::vector<int> calls;
  event.AddListener([&](int v) { calls.push_back(v); });
  event.AddListener([&](int v) {
    calls.push_back(v * 10);
    // Were the new listener run at once, the first Invoke would also record 100. The second Invoke
    // runs it and adds one more, which again waits, so 200 appears once and not twice.
    event.AddListener([&](int w) { calls.push_back(w * 100); });
  });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 10}));
  calls.clear();
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 20, 200}));
}

TEST(Event, RemoveAllDuringInvokeStopsAfterTheCurrentListener) {
  Event<> event;
  int after = 0;
  // The listener empties the list while that list is being walked. The next listener must not run,
  // and the list must still accept and call new ones afterwards.
  event.AddListener([&] { event.RemoveAllListeners(); });
  event.AddListener([&] { ++after; });
  event.Invoke();
  EXPECT_EQ(after, 0);
  EXPECT_EQ(event.listenerCount(), 0u);
  event.AddListener([&] { ++after; });
  event.Invoke();
  EXPECT_EQ(after, 1);
}

TEST(Event, AListenerKeepsItsCapturesInsideTheListAndReleasesThemWhenRemoved) {
  const auto held = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = held;
  Event<int> event;
  int seen = 0;
  {
    std::shared_ptr<int> capture = held;
    // The counter starts after the shared pointer is copied, so it sees only what AddListener
    // itself allocates. The capture is moved in, which leaves no extra owner behind.
    testsupport::AllocationCounter counter;
    event.AddListener([capture = std::move(capture), &seen](int v) { seen = *capture + v; });
    EXPECT_EQ(counter.count(), 0u) << "the first listener of a list allocated";
  }
  event.Invoke(1);
  EXPECT_EQ(seen, 8);
  // One owner is held and the other is the listener's capture; a third would mean that the list
  // kept a spare copy.
  EXPECT_EQ(held.use_count(), 2);
  // Parked during an Invoke, then moved into the list: still one copy of the capture.
  event.AddListener([&event, held](int) { event.AddListener([held](int) {}); });
  event.Invoke(2);
  EXPECT_EQ(event.listenerCount(), 3u);
  // The owners are held, the first listener, the second listener's own capture, and the capture of
  // the listener it added during the Invoke: 1 + 1 + 1 + 1.
  EXPECT_EQ(held.use_count(), 4);
  event.RemoveAllListeners();
  EXPECT_EQ(held.use_count(), 1) << "a removed listener kept its captures";
  EXPECT_FALSE(watch.expired());
}

TEST(Random, SameSeedSameSequence) {
  Rng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const float va = a.Range(-5.0f, 5.0f);
    // All three generators draw once a round, so they stay in step. One differing draw in the
    // hundred is enough, since two seeds may agree on a single value by chance.
    EXPECT_EQ(va, b.Range(-5.0f, 5.0f));
    differs |= va != c.Range(-5.0f, 5.0f);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, IntegerRangeExcludesTheUpperBound) {
  Rng rng(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = rng.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // The five values are -2, -1, 0, 1 and 2, so the size shows that each one came up. An empty
  // range (4, 4) and a reversed one (4, 1) both give the lower bound.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(rng.Range(4, 4), 4);
  EXPECT_EQ(rng.Range(4, 1), 4);
}

TEST(Random, FloatRangeReachesBothEnds) {
  // With 2^24 + 1 grid points a few million draws see both ends; a seeded run is repeatable.
  Rng rng(1);
  bool low = false, high = false;
  // The loop ends as soon as both ends have been seen, and the limit only bounds a run that misses
  // one. The ASSERT forms stop at the first value out of range instead of reporting millions.
  for (int i = 0; i < 60'000'000 && !(low && high); ++i) {
    const float v = rng.Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    low |= v == 0.0f;
    high |= v == 1.0f;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
}

TEST(Random, InsideUnitSphereStaysInside) {
  Rng rng(3);
  // The small allowance is for rounding in the length of a point close to the surface.
  for (int i = 0; i < 1000; ++i) EXPECT_LE(glm::length(rng.InsideUnitSphere()), 1.0f + 1e-6f);
}

}  // namespace
