#ifndef ARVELT_STATS_ACCUMULATE_H_
#define ARVELT_STATS_ACCUMULATE_H_

// Adding one classified message to the run's statistics, and the sorting
// phase that completes them for the report.

#include <cstdint>
#include <tuple>

#include "settings/run_settings.h"
#include "stats/message_counter.h"
#include "stats/message_digest.h"
#include "stats/statistics.h"

namespace arvelt {

// The counting of a message comes in parts, each changing its own records
// of RunTotals alone, so that each can run on a thread of its own as long
// as it takes the messages in the walk's order. The walk's own part counts
// the time statistics, the days, the count hits, the text read and every
// counter of RunTotals::counters() that does not count apart; then come
// the users, the subjects, and the counters apart (ApartCounter). A part
// is named by the statistics mask bits it counts, which are also what its
// lookups are asked for by; the counters apart by a bit no message has.
constexpr uint8_t WALK_PART = STAT_TIME;
constexpr uint8_t COUNTERS_APART_PART = 16;
static_assert((COUNTERS_APART_PART & (STAT_FROM | STAT_TO | STAT_TIME | STAT_SUBJECT)) == 0);
constexpr uint8_t FOLLOWING_PARTS[] = {STAT_TO | STAT_FROM, STAT_SUBJECT, COUNTERS_APART_PART};
constexpr uint8_t ALL_PARTS = STAT_FROM | STAT_TO | STAT_TIME | STAT_SUBJECT | COUNTERS_APART_PART;

// Asks the memory for what adding |digest| will look up for the counting
// |parts|: the slots its records are filed in, and then the records those
// slots most likely hold. Done a few messages ahead, the waits overlap one
// another. Always inlined: the walk asks twice for every message, a call
// would cost about as much as the asking, and GCC drops a call whose only
// effect is a prefetch (see stats/prefetch.h).
[[gnu::always_inline]] inline void prefetchSlots(const RunTotals& totals,
                                                 const MessageDigest& digest, uint8_t parts) {
  uint8_t mask = digest.mask & parts;
  if (mask & STAT_TO) totals.userIndex.prefetch(digest.toHash);
  if (mask & STAT_FROM) totals.userIndex.prefetch(digest.fromHash);
  if (mask & STAT_SUBJECT) totals.subjectIndex.prefetch(digest.subjectHash);
  if (mask & STAT_TIME) totals.dayIndex.prefetch(digest.dayHash);
  if (parts & WALK_PART) {
    std::apply([&](const auto&... counters) { prefetchEachWhere<false>(digest, counters...); },
               totals.counters());
  }
  if (parts & COUNTERS_APART_PART) {
    std::apply([&](const auto&... counters) { prefetchEachWhere<true>(digest, counters...); },
               totals.counters());
  }
}
[[gnu::always_inline]] inline void prefetchRecords(const RunTotals& totals,
                                                   const MessageDigest& digest, uint8_t parts) {
  uint8_t mask = digest.mask & parts;
  if (mask & STAT_TO) totals.userIndex.prefetchRecord(digest.toHash);
  if (mask & STAT_FROM) totals.userIndex.prefetchRecord(digest.fromHash);
  if (mask & STAT_SUBJECT) totals.subjectIndex.prefetchRecord(digest.subjectHash);
  if (mask & STAT_TIME) totals.dayIndex.prefetchRecord(digest.dayHash);
}

// Adds |digest| to |totals| as its mask says, every part in turn: the
// walk's part, the recipient, the author with the measure of their text
// (or the stored text size where the base |stores| no texts), the subject.
void addMessage(RunTotals& totals, const MessageDigest& digest, BaseStores stores);

// The parts of addMessage: the walk's own, the users, the subjects, the
// counters apart.
void addMessageTimes(RunTotals& totals, const MessageDigest& digest);
void addMessageUsers(RunTotals& totals, const MessageDigest& digest, BaseStores stores);
void addMessageSubject(RunTotals& totals, const MessageDigest& digest);
void addMessageApart(RunTotals& totals, const MessageDigest& digest);

// Whether counting part |part| counts anything in this run: a part that
// does not needs no thread.
bool partCounts(const RunTotals& totals, uint8_t part);

// Adds |digest| to the records of counting part |PART| (WALK_PART or one
// of FOLLOWING_PARTS) alone. A template: the walk's loops over one part
// call its function directly.
template <uint8_t PART>
inline void addMessagePart(RunTotals& totals, const MessageDigest& digest, BaseStores stores) {
  if constexpr (PART == WALK_PART) {
    addMessageTimes(totals, digest);
  } else if constexpr (PART == FOLLOWING_PARTS[0]) {
    addMessageUsers(totals, digest, stores);
  } else if constexpr (PART == FOLLOWING_PARTS[1]) {
    addMessageSubject(totals, digest);
  } else {
    static_assert(PART == FOLLOWING_PARTS[2]);
    addMessageApart(totals, digest);
  }
}

// Sets each user's total and quote percentage, and builds the sorted
// views whose tables are switched on.
void sortUsers(RunTotals& totals, const RunSettings& settings);
// Ranks the nets, nodes and programs, and the users of the quoters and the
// own text tables that are switched on. It reads nothing sortUsers and
// sortSubjects write, and writes nothing they read: it may run beside
// them once the users are settled (SortedList::settleNow).
void sortOrigins(RunTotals& totals, const RunSettings& settings);
void sortSubjects(RunTotals& totals, const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_STATS_ACCUMULATE_H_
