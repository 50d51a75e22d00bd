// The radix order against the standard library's stable sort: the same
// order, ties in the order they came, for keys of every width and for
// keys that share some or all of their bytes.

#include "stats/radix_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace arvelt {
namespace {

struct Entry {
  uint64_t key;
  int place;  // where it came: tells ties apart
  bool operator==(const Entry&) const = default;
};

// |count| entries whose keys are drawn from |values| distinct ones, each
// spread by |spread| and moved by |base|.
std::vector<Entry> entries(int count, uint64_t values, uint64_t spread, uint64_t base,
                           unsigned seed) {
  std::mt19937_64 random(seed);
  std::vector<Entry> made;
  for (int i = 0; i < count; ++i) made.push_back({base + random() % values * spread, i});
  return made;
}

template <typename Key>
void expectStableOrder(std::vector<Entry> items) {
  auto keyOf = [](const Entry& entry) { return static_cast<Key>(entry.key); };
  std::vector<Entry> expected = items;
  std::stable_sort(expected.begin(), expected.end(),
                   [&](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
  stableRadixOrder(items, keyOf);
  EXPECT_EQ(expected, items);
}

TEST(RadixOrder, OrdersAsAStableSortDoes) {
  struct Case {
    int count;
    uint64_t values, spread, base;
  };
  const Case cases[] = {
      {0, 1, 1, 0},                        // nothing
      {1, 1, 1, 7},                        // one
      {5000, 101, 1, 0},                   // percentages: one byte varies, many ties
      {5000, 5000, 977, 0},                // a few bytes vary
      {5000, 3, 1ull << 40, 0xFF00},       // only a high byte and nothing below it
      {5000, 1, 1, 0xDEADBEEFCAFEull},     // every key the same
      {3000, ~0ull, 1, 0},                 // every byte varies
      {4096, 256, 0x0101010101010101, 0},  // every byte varies alike
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    std::vector<Entry> items = entries(c.count, c.values, c.spread, c.base, seed++);
    expectStableOrder<uint64_t>(items);
    expectStableOrder<uint32_t>(items);
    expectStableOrder<uint8_t>(items);
  }
}

TEST(RadixOrder, RanksHighestFirstByTheComplement) {
  std::vector<Entry> items = {{3, 0}, {9, 1}, {3, 2}, {0, 3}, {9, 4}};
  stableRadixOrder(items, [](const Entry& entry) { return ~static_cast<uint32_t>(entry.key); });
  std::vector<Entry> expected = {{9, 1}, {9, 4}, {3, 0}, {3, 2}, {0, 3}};
  EXPECT_EQ(expected, items);
}

}  // namespace
}  // namespace arvelt
