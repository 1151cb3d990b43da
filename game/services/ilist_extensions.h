#pragma once
/// In-place shuffle for any list.

#include <iterator>
#include <ranges>
#include <utility>

#include "platform/core/random.h"

namespace game {

class IListExtensions {
 public:
  IListExtensions() = delete;

  /// Fisher–Yates, walking upwards: step i swaps element i with one drawn from [i, n) on the
  /// shared generator, so a list of n makes exactly n − 1 draws (none for 0 or 1 elements)
  /// and one seed gives one order.
  template <std::ranges::random_access_range List>
  requires std::ranges::sized_range<List>
  static void Shuffle(List& ts) {
    const int n = static_cast<int>(std::ranges::size(ts));
    auto first = std::ranges::begin(ts);
    for (int i = 0; i < n - 1; ++i) {
      const int r = platform::Random::Range(i, n);
      std::ranges::range_value_t<List> held = std::move(first[i]);
      if (r != i) first[i] = std::move(first[r]);
      first[r] = std::move(held);
    }
  }
};

}  // namespace game
