#ifndef ARVELT_STATS_MESSAGE_COUNTER_H_
#define ARVELT_STATS_MESSAGE_COUNTER_H_

// A statistic as one unit: a counter that sees the digest of each message
// the walk counts, in the walk's order and on one thread, and keeps its
// own records. How the walk reads ahead, which threads it counts on and
// what it asks the memory for early are none of a counter's business; a
// counter whose records are looked up (a hash index of its own) may say
// what to ask for, a few messages ahead, with prefetch().
//
// A counter is a member of RunTotals and of its counters() (stats/
// statistics.h); the report reads its records from there.
//
// A counter whose records are its own alone may say it counts apart
// (ApartCounter): where the walk has threads to spare, such counters
// count on a thread of their own, still in the walk's order, beside the
// walk's other counters rather than after them.

#include <concepts>

#include "stats/message_digest.h"

namespace arvelt {

template <typename T>
concept MessageCounter = requires(T& counter, const MessageDigest& digest) {
  // Adds one message; |digest.mask| says which statistics it takes part in.
  { counter.count(digest) } -> std::same_as<void>;
};

// Whether |T| asks for its records ahead: prefetch(digest) const, always
// inlined (see stats/prefetch.h).
template <typename T>
concept PrefetchingCounter = MessageCounter<T> &&
    requires(const T& kept, const MessageDigest& digest) {
  kept.prefetch(digest);
};

// Whether |T| may count on a thread of its own: static constexpr bool
// countsApart = true, and counting() const, false where it counts nothing
// in this run (then it needs no thread).
template <typename T>
concept ApartCounter = MessageCounter<T> && requires(const T& kept) {
  requires T::countsApart;
  { kept.counting() } -> std::same_as<bool>;
};

// Each of |counters| that counts apart (APART) or not (!APART) counts
// |digest|, in order. Inlined into the walk's loop: a counter costs its
// own work and no call.
template <bool APART, MessageCounter... Counters>
[[gnu::always_inline]] inline void countEachWhere(const MessageDigest& digest,
                                                  Counters&... counters) {
  (
      [&] {
        if constexpr (ApartCounter<Counters> == APART) counters.count(digest);
      }(),
      ...);
}

// Whether any of |counters| counts apart and counts in this run.
template <MessageCounter... Counters>
bool anyCountingApart(const Counters&... counters) {
  bool any = false;
  (
      [&] {
        if constexpr (ApartCounter<Counters>) any = any || counters.counting();
      }(),
      ...);
  return any;
}

// Each of |counters| that asks ahead and counts apart (APART) or not
// (!APART) asks for what counting |digest| will look up.
template <bool APART, MessageCounter... Counters>
[[gnu::always_inline]] inline void prefetchEachWhere(const MessageDigest& digest,
                                                     const Counters&... counters) {
  (
      [&] {
        if constexpr (PrefetchingCounter<Counters> && ApartCounter<Counters> == APART) {
          counters.prefetch(digest);
        }
      }(),
      ...);
}

}  // namespace arvelt

#endif  // ARVELT_STATS_MESSAGE_COUNTER_H_
