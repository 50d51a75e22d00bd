#ifndef ARVELT_STATS_SORTED_LIST_H_
#define ARVELT_STATS_SORTED_LIST_H_

// The ordered container of the statistics: item references kept in the
// order of a compare callback, walked by index or iterator. Order and tie
// order behave like the plain sorted list they stand for: an item goes
// after every listed item it ties with. Inside, a sorted vector;
// insertions are gathered and merged in at once, in n log n, when the
// list is next walked or searched.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "stats/prefetch.h"

namespace arvelt {

// How far ahead of the item it is at a walk over many records asks for them.
constexpr std::size_t WALK_LOOKAHEAD = 16;

// Compares (new item, listed item): negative when the new item belongs
// before the listed one, zero when equal, positive when after.
template <typename T>
using CompareFn = int (*)(T* newItem, T* listedItem);

template <typename T>
class SortedList {
 public:
  SortedList() = default;
  SortedList(const SortedList&) = delete;
  SortedList& operator=(const SortedList&) = delete;

  // Walking, by index or by iterator, from the head. A walk takes in the
  // insertions gathered since the last one first, so the list is const to
  // its readers: the report walks it as often as it likes.
  using const_iterator = typename std::vector<T*>::const_iterator;
  const_iterator begin() const {
    settle();
    return items_.begin();
  }
  const_iterator end() const {
    settle();
    return items_.end();
  }
  // The item at |index| (from 0 at the head), nullptr past the end.
  T* at(std::size_t index) const {
    settle();
    return index < items_.size() ? items_[index] : nullptr;
  }
  // Merges the insertions gathered since the last walk in now: until the
  // next insertion, walks on several threads at once only read the list.
  void settleNow() const { settle(); }
  // The head and the tail; nullptr in an empty list.
  T* front() const { return at(0); }
  T* back() const {
    settle();
    return items_.empty() ? nullptr : items_.back();
  }

  // Inserts |item| after every listed item it ties with; returns it.
  // Every insertion into one list uses the same callback.
  T* insertOrdered(T* item, CompareFn<T> compare) {
    gather(item, compare);
    return item;
  }

  int32_t count() const { return static_cast<int32_t>(items_.size() + gathered_.size()); }

  // Asks the memory for the record of the item at |index|, when there is
  // one, so that a walk that reads every record (in an order that is not
  // the records') need not wait for each in turn: a walk at |i| asks for
  // i + WALK_LOOKAHEAD. Call at() or begin() first. Always inlined (see
  // stats/prefetch.h).
  [[gnu::always_inline]] void prefetchItem(std::size_t index) const {
    if (index < items_.size()) prefetchObject(items_[index]);
  }

  // Two words for an item that order as the list's callback does wherever
  // they differ; where they are the same, the callback decides. With one
  // set, the gathered items are sorted by words that lie side by side, and
  // the callback (a call through a pointer, to records all over memory)
  // is asked only about items whose words tie.
  // |whole|: the words are all the callback looks at, so that items whose
  // words tie are equal and the callback is never asked (the lists by a
  // count, whose ties are many).
  using SortKey = std::array<uint64_t, 2>;
  using SortKeyFn = SortKey (*)(const T* item);
  void setSortKey(SortKeyFn key, bool whole = false) {
    key_ = key;
    keyIsWhole_ = whole;
  }
  // Where the words of |key| tie, the words of depth 1 to |depths| - 1
  // from |deeper| are asked next (the following bytes of a name), before
  // the callback. Each must order as the callback does wherever the words
  // before it tie and its own differ.
  using DeeperKeyFn = SortKey (*)(const T* item, int depth);
  void setDeeperSortKey(DeeperKeyFn deeper, int depths) {
    deeperKey_ = deeper;
    depths_ = deeper != nullptr ? depths : 1;
  }

 private:
  struct Keyed {
    SortKey key;
    T* item;
  };

  // The order the callback gives, as the list has always asked it: is |a|
  // before |b|?
  bool less(T* a, T* b) const { return compare_(a, b) < 0; }

  // Takes |item| in; it waits for the next walk or search.
  void gather(T* item, CompareFn<T> compare) {
    compare_ = compare;
    gathered_.push_back(item);
  }

  // Merges the gathered items in, each after the listed items it ties with
  // and after those gathered before it: where one insertion after another
  // would have put them.
  void settle() const {
    if (gathered_.empty()) return;
    auto before = [this](T* a, T* b) { return less(a, b); };
    if (key_ != nullptr) {
      sortGatheredByKey();
    } else {
      std::stable_sort(gathered_.begin(), gathered_.end(), before);
    }
    if (items_.empty()) {
      // The first walk: nothing listed to merge with.
      items_.swap(gathered_);
      gathered_.clear();
      gathered_.shrink_to_fit();
      return;
    }
    std::vector<T*> merged;
    merged.reserve(items_.size() + gathered_.size());
    std::merge(items_.begin(), items_.end(), gathered_.begin(), gathered_.end(),
               std::back_inserter(merged), before);
    items_.swap(merged);
    gathered_.clear();
    gathered_.shrink_to_fit();
  }

  // The stable sort of the gathered items by the key, then the callback:
  // the same order, ties included, as by the callback alone. Long lists
  // are sorted by the key a byte at a time, least significant first (each
  // pass stable, and a pass skipped where every item has the same byte):
  // a list of tens of thousands of names costs a few passes over it
  // instead of some dozen compares of every item.
  void sortGatheredByKey() const {
    std::size_t count = gathered_.size();
    std::vector<Keyed> keyed;
    keyed.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (i + WALK_LOOKAHEAD < count) prefetchObject(gathered_[i + WALK_LOOKAHEAD]);
      keyed.push_back({key_(gathered_[i]), gathered_[i]});
    }
    std::vector<Keyed> spare;
    sortByKey(keyed.data(), count, spare);
    if (!keyIsWhole_) sortTies(keyed.begin(), keyed.end(), 1, spare);
    for (std::size_t i = 0; i < count; ++i) gathered_[i] = keyed[i].item;
  }

  // Word by word: std::array's operators would call memcmp.
  static bool byKeyWords(const Keyed& a, const Keyed& b) {
    if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
    return a.key[1] < b.key[1];
  }
  static bool sameKey(const Keyed& a, const Keyed& b) {
    return a.key[0] == b.key[0] && a.key[1] == b.key[1];
  }

  // [begin, end) is in the order of the words of |depth| - 1; puts each
  // run of items whose words tie in order, by the next words while there
  // are more, then by the callback. Names that share a long beginning
  // (numbered subjects) are so told apart by words side by side. |spare|
  // is the scratch of sortByKey.
  using KeyedIterator = typename std::vector<Keyed>::iterator;
  void sortTies(KeyedIterator begin, KeyedIterator end, int depth,
                std::vector<Keyed>& spare) const {
    for (KeyedIterator start = begin; start != end;) {
      KeyedIterator stop = start + 1;
      while (stop != end && sameKey(*stop, *start)) ++stop;
      if (stop - start > 1) {
        if (depth < depths_) {
          for (KeyedIterator i = start; i != stop; ++i) {
            if (stop - i > static_cast<std::ptrdiff_t>(WALK_LOOKAHEAD)) {
              prefetchObject(i[WALK_LOOKAHEAD].item);
            }
            i->key = deeperKey_(i->item, depth);
          }
          sortByKey(&*start, static_cast<std::size_t>(stop - start), spare);
          sortTies(start, stop, depth + 1, spare);
        } else {
          std::stable_sort(start, stop,
                           [this](const Keyed& a, const Keyed& b) { return less(a.item, b.item); });
        }
      }
      start = stop;
    }
  }

  // Below this many items the histograms cost more than they save.
  static constexpr std::size_t RADIX_SORT_FROM = 256;
  // The most items whose passes stay in a processor's own cache.
  static constexpr std::size_t CACHED_ITEMS = 8192;

  // Byte |place| of a key, 0 the lowest byte of its second word, 15 the
  // highest of its first: the order of the bytes is the order of the keys.
  static unsigned keyByte(const SortKey& key, int place) {
    return static_cast<unsigned>(key[place < 8 ? 1 : 0] >> (8 * (place % 8))) & 0xFF;
  }

  // The places of the bytes in which the keys of the |count| items at
  // |items| differ somewhere, lowest first, into |places|; returns how
  // many. Only these are counted and passed over: the keys of counts are
  // mostly the same high bytes.
  static int differingPlaces(const Keyed* items, std::size_t count, int (&places)[16]) {
    SortKey anyBit = {0, 0};
    SortKey everyBit = {~uint64_t{0}, ~uint64_t{0}};
    for (std::size_t i = 0; i < count; ++i) {
      for (int word = 0; word < 2; ++word) {
        anyBit[word] |= items[i].key[word];
        everyBit[word] &= items[i].key[word];
      }
    }
    SortKey differing = {anyBit[0] ^ everyBit[0], anyBit[1] ^ everyBit[1]};
    int placeCount = 0;
    for (int place = 0; place < 16; ++place) {
      if (keyByte(differing, place) != 0) places[placeCount++] = place;
    }
    return placeCount;
  }

  // Sorts the |count| items at |items| stably by their keys: items whose
  // keys tie keep the order they came in. |spare| is scratch, grown to the
  // items' count where the passes need it: fresh memory costs a page fault
  // a page, and none is taken for keys that are all the same.
  static void sortByKey(Keyed* items, std::size_t count, std::vector<Keyed>& spare) {
    if (count < RADIX_SORT_FROM) {
      std::stable_sort(items, items + count, byKeyWords);
      return;
    }
    int places[16];
    int placeCount = differingPlaces(items, count, places);
    if (placeCount == 0) return;
    if (spare.size() < count) spare.resize(count);
    // A range too large for the processor's cache is first parted by its
    // highest differing byte, so that each part then makes its passes in
    // the cache; where the keys differ in two bytes or one, the passes
    // cost no more than the parting.
    if (count > CACHED_ITEMS && placeCount > 2) {
      sortByTopByte(items, count, places[placeCount - 1], spare);
    } else {
      sortByPasses(items, count, places, placeCount, spare.data());
    }
  }

  // Parts the items by byte |top| of their keys, the highest in which they
  // differ, keeping the order within each part, then sorts each part.
  static void sortByTopByte(Keyed* items, std::size_t count, int top, std::vector<Keyed>& spare) {
    std::array<std::size_t, 257> starts{};
    for (std::size_t i = 0; i < count; ++i) ++starts[keyByte(items[i].key, top) + 1];
    for (std::size_t byte = 1; byte <= 256; ++byte) starts[byte] += starts[byte - 1];
    std::array<std::size_t, 257> next = starts;
    for (std::size_t i = 0; i < count; ++i) spare[next[keyByte(items[i].key, top)]++] = items[i];
    std::copy(spare.begin(), spare.begin() + static_cast<std::ptrdiff_t>(count), items);
    for (std::size_t byte = 0; byte < 256; ++byte) {
      std::size_t partCount = starts[byte + 1] - starts[byte];
      if (partCount > 1) sortByKey(items + starts[byte], partCount, spare);
    }
  }

  // One stable pass over the items for each of the |placeCount| bytes of
  // |places|, the lowest first, between |items| and |spare| (room for as
  // many); the sorted items end at |items|.
  static void sortByPasses(Keyed* items, std::size_t count, const int* places, int placeCount,
                           Keyed* spare) {
    std::vector<std::array<std::size_t, 256>> counts(placeCount);
    for (auto& histogram : counts) histogram.fill(0);
    for (std::size_t i = 0; i < count; ++i) {
      for (int place = 0; place < placeCount; ++place) {
        ++counts[place][keyByte(items[i].key, places[place])];
      }
    }
    Keyed* from = items;
    Keyed* to = spare;
    for (int place = 0; place < placeCount; ++place) {
      std::array<std::size_t, 256>& histogram = counts[place];
      std::size_t offset = 0;
      for (std::size_t& slot : histogram) {
        std::size_t itemsOfByte = slot;
        slot = offset;
        offset += itemsOfByte;
      }
      for (std::size_t i = 0; i < count; ++i) {
        to[histogram[keyByte(from[i].key, places[place])]++] = from[i];
      }
      std::swap(from, to);
    }
    if (from != items) std::copy(from, from + count, items);
  }

  CompareFn<T> compare_ = nullptr;
  SortKeyFn key_ = nullptr;
  bool keyIsWhole_ = false;
  DeeperKeyFn deeperKey_ = nullptr;
  int depths_ = 1;
  // Settled by the first walk after an insertion, which may be a reader's.
  mutable std::vector<T*> items_;     // in order
  mutable std::vector<T*> gathered_;  // inserted since, in insertion order
};

}  // namespace arvelt

#endif  // ARVELT_STATS_SORTED_LIST_H_
