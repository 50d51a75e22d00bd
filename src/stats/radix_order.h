#ifndef ARVELT_STATS_RADIX_ORDER_H_
#define ARVELT_STATS_RADIX_ORDER_H_

// A stable sort by an unsigned key, a byte at a time from the lowest, for
// the rankings made after the walk: they hold an entry for every node or
// every user who wrote, with figures that tie often, and a comparison
// sort of them waits on a mispredicted branch at nearly every step. A
// byte that every key shares costs no pass.

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace arvelt {

// Orders |items| by keyOf(item), lowest first; items of equal keys keep
// the order they had.
template <typename T, typename KeyOf>
void stableRadixOrder(std::vector<T>& items, KeyOf keyOf) {
  using Key = std::invoke_result_t<KeyOf, const T&>;
  static_assert(std::is_unsigned_v<Key>);
  constexpr std::size_t BYTES = sizeof(Key);
  if (items.size() < 2) return;
  // Every byte's counts in one pass over the keys.
  std::vector<std::array<std::size_t, 256>> counts(BYTES);
  for (const T& item : items) {
    Key key = keyOf(item);
    for (std::size_t byte = 0; byte < BYTES; ++byte) {
      ++counts[byte][static_cast<uint8_t>(key >> (CHAR_BIT * byte))];
    }
  }
  std::vector<T> moved(items.size());
  Key first = keyOf(items[0]);
  for (std::size_t byte = 0; byte < BYTES; ++byte) {
    std::array<std::size_t, 256>& places = counts[byte];
    if (places[static_cast<uint8_t>(first >> (CHAR_BIT * byte))] == items.size()) continue;
    std::size_t place = 0;
    for (std::size_t& count : places) {
      std::size_t here = count;
      count = place;
      place += here;
    }
    for (const T& item : items) {
      moved[places[static_cast<uint8_t>(keyOf(item) >> (CHAR_BIT * byte))]++] = item;
    }
    items.swap(moved);
  }
}

}  // namespace arvelt

#endif  // ARVELT_STATS_RADIX_ORDER_H_
