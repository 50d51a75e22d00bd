#ifndef ARVELT_STATS_RECORD_INDEX_H_
#define ARVELT_STATS_RECORD_INDEX_H_

// Finds the statistics record of a name, a subject or a day by a hash of
// its key, so that a message costs a probe or two of one flat table instead
// of a search of the sorted lists. The lists stay the records' order.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "stats/prefetch.h"

namespace arvelt {

template <typename T>
class RecordIndex {
 public:
  // The record filed under |hash| for which |matches(record)| is true, or
  // nullptr.
  template <typename Matches>
  T* find(uint64_t hash, Matches matches) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.record == nullptr) return nullptr;
      if (slot.hash == hash && matches(slot.record)) return slot.record;
    }
  }

  // Asks the memory for the slot where a search for |hash| begins, so that
  // the search, made a little later, need not wait for it.
  // Always inlined into the walk (see stats/prefetch.h).
  [[gnu::always_inline]] void prefetch(uint64_t hash) const {
    if (!slots_.empty()) prefetchAddress(&slots_[hash & mask_]);
  }
  // The same for the record in that slot, the one the search most likely
  // finds, every cache line of it: a record of a subject spans two or
  // three, and the search compares all of it. Waits for the slot when it has not
  // come yet.
  [[gnu::always_inline]] void prefetchRecord(uint64_t hash) const {
    if (slots_.empty()) return;
    const T* record = slots_[hash & mask_].record;
    if (record == nullptr) return;
    prefetchObject(record);
  }

  // Files |record| under |hash|; the caller has made sure it is not there.
  void add(uint64_t hash, T* record) {
    // At most half the slots are used, so every search meets an empty one.
    if (2 * (used_ + 1) > slots_.size()) grow();
    place(hash, record);
    ++used_;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    T* record = nullptr;  // nullptr: empty slot
  };

  void place(uint64_t hash, T* record) {
    std::size_t i = hash & mask_;
    while (slots_[i].record != nullptr) i = (i + 1) & mask_;
    slots_[i] = Slot{hash, record};
  }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 64 : old.size() * 2);
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.record != nullptr) place(slot.hash, slot.record);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// The steps of a hash of a key's bytes that spreads over all 64 bits:
// each whole eight bytes of the key as a word, in order, from a start of
// 0; then the bytes behind the last whole eight, padded with NULs, as a
// word, and the key's length. The length comes last, so that a key can be
// hashed in the same pass that finds its end.
inline uint64_t hashWordStep(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  return h ^ h >> 29;
}
inline uint64_t hashFinish(uint64_t h, uint64_t tail, std::size_t length) {
  h = (h ^ tail) * 0x9E3779B97F4A7C15ull + length;
  // A bijection of the 64-bit numbers that spreads every bit over all.
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

// The hash of the bytes at |bytes| as |transform| turns each eight of
// them (the last ones padded with NULs, which |transform| keeps NULs)
// before they are hashed: a key changed word by word on its way in is
// hashed in one pass over it, without a copy of it made first. |tail| is
// the bytes behind the last whole eight, padded with NULs, as a word.
template <typename Transform>
inline uint64_t hashTransformedWords(const char* bytes, std::size_t length, uint64_t tail,
                                     Transform transform) {
  uint64_t h = 0;
  for (std::size_t i = 0; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = hashWordStep(h, transform(word));
  }
  return hashFinish(h, transform(tail), length);
}

// The bytes behind the last whole eight of the |length| at |bytes| as a
// word padded with NULs (as memcpy into a word of zeros makes it).
inline uint64_t tailWord(const char* bytes, std::size_t length) {
  uint64_t tail = 0;
  std::memcpy(&tail, bytes + (length & ~std::size_t{7}), length & 7);
  return tail;
}

// A hash of |number|; different numbers have different hashes. Inline:
// the walk hashes the day of every message.
inline uint64_t hashNumber(uint64_t number) {
  uint64_t h = number * 0x9E3779B97F4A7C15ull;
  // A bijection of the 64-bit numbers that spreads every bit over all.
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

}  // namespace arvelt

#endif  // ARVELT_STATS_RECORD_INDEX_H_
