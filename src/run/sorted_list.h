#ifndef ARVELT_RUN_SORTED_LIST_H_
#define ARVELT_RUN_SORTED_LIST_H_

// The ordered container of the statistics: item references kept in the
// order of a compare callback, with one built-in cursor for walking it
// forwards and backwards. Insertion is logarithmic (a balanced tree), while
// order, tie order and cursor behave like the plain sorted list they stand
// for: an item goes after every listed item it ties with.

#include <cstdint>
#include <set>

namespace arvelt {

// Compares (new item, listed item): negative when the new item belongs
// before the listed one, zero when equal, positive when after.
template <typename T>
using CompareFn = int (*)(T* newItem, T* listedItem);

template <typename T>
class SortedList {
 public:
  SortedList() : entries_(Less{&compare_}), cursor_(entries_.end()) {}
  SortedList(const SortedList&) = delete;
  SortedList& operator=(const SortedList&) = delete;

  // Walking: each moves the cursor and returns the item it then stands
  // on, or nullptr when it stands on no entry.
  T* first() { return at(cursor_ = entries_.begin()); }
  T* next() {
    if (cursor_ == entries_.end()) return nullptr;
    return at(++cursor_);
  }
  T* last() {
    cursor_ = entries_.empty() ? entries_.end() : std::prev(entries_.end());
    return at(cursor_);
  }
  // From the head the cursor falls off (none); from none it goes to the last.
  T* previous() {
    if (cursor_ == entries_.begin()) {
      cursor_ = entries_.end();
      return nullptr;
    }
    return at(--cursor_);
  }

  // Inserts |item| after every listed item it ties with; returns it.
  // Every insertion into one list uses the same callback.
  T* insertOrdered(T* item, CompareFn<T> compare) {
    compare_ = compare;
    entries_.insert(item);
    return item;
  }

  // Returns the listed item equal to |item|, or inserts |item| and returns it.
  T* insertUnique(T* item, CompareFn<T> compare) {
    compare_ = compare;
    auto found = entries_.lower_bound(item);
    if (found != entries_.end() && compare(item, *found) == 0) return *found;
    entries_.insert(found, item);
    return item;
  }

  // The listed item equal to |probe|, or nullptr; the list is unchanged.
  T* find(T* probe, CompareFn<T> compare) {
    compare_ = compare;
    auto found = entries_.lower_bound(probe);
    if (found != entries_.end() && compare(probe, *found) == 0) return *found;
    return nullptr;
  }

  int32_t count() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct Less {
    CompareFn<T>* compare;
    bool operator()(T* a, T* b) const { return (*compare)(a, b) < 0; }
  };
  using Entries = std::multiset<T*, Less>;

  T* at(typename Entries::iterator it) const { return it == entries_.end() ? nullptr : *it; }

  CompareFn<T> compare_ = nullptr;
  Entries entries_;
  typename Entries::iterator cursor_;  // end() means no entry
};

}  // namespace arvelt

#endif  // ARVELT_RUN_SORTED_LIST_H_
