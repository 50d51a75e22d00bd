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

// Each of |counters| counts |digest|, in order. Inlined into the walk's
// loop: a counter costs its own work and no call.
template <MessageCounter... Counters>
[[gnu::always_inline]] inline void countEach(const MessageDigest& digest, Counters&... counters) {
  (counters.count(digest), ...);
}

// Each of |counters| that asks ahead asks for what counting |digest| will
// look up.
template <MessageCounter... Counters>
[[gnu::always_inline]] inline void prefetchEach(const MessageDigest& digest,
                                                const Counters&... counters) {
  (
      [&] {
        if constexpr (PrefetchingCounter<Counters>) counters.prefetch(digest);
      }(),
      ...);
}

}  // namespace arvelt

#endif  // ARVELT_STATS_MESSAGE_COUNTER_H_
