#ifndef ARVELT_STATS_STATISTICS_H_
#define ARVELT_STATS_STATISTICS_H_

// The statistics of one run: per-user, per-subject and per-day records,
// the counter arrays, the comparators that order every list and table, and
// RunTotals, the record the run driver fills and the report reads.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <tuple>
#include <vector>

#include "bases/message_base.h"
#include "common/letter_case.h"
#include "stats/area_figures.h"
#include "stats/origin_stats.h"
#include "stats/record_index.h"
#include "stats/sorted_list.h"
#include "stats/time_counts.h"

namespace arvelt {

struct UserStat {
  // Copies at most NAME_LENGTH characters of |name|.
  explicit UserStat(const char* name);
  char name[NAME_LENGTH + 1];  // spelling of the first insertion, NUL-padded
  int32_t fromCount = 0;
  int32_t toCount = 0;
  int32_t total = 0;  // set in the sorting phase
  uint32_t writtenBytes = 0;
  uint32_t quotedBytes = 0;
  int32_t quotePercent = 0;  // set in the sorting phase
};

struct SubjectStat {
  // Copies at most SUBJECT_LENGTH characters of |subject|.
  explicit SubjectStat(const char* subject);
  char subject[SUBJECT_LENGTH + 1];  // after the reply prefix was stripped, NUL-padded
  int32_t count = 0;
};

struct DayStat {
  // The date of |written| at 00:00:00; the other fields are kept.
  explicit DayStat(const std::tm& written);
  std::tm date;
  int32_t count = 0;
};

// The share of |user|'s text that is quoted, in whole percent, truncated,
// in unsigned 32-bit arithmetic as the figure has always been computed.
int32_t quotePercentOf(const UserStat& user);

int compareNames(UserStat* newItem, UserStat* listed);
int compareNames(SubjectStat* newItem, SubjectStat* listed);
int compareByFrom(UserStat* newItem, UserStat* listed);
int compareByTo(UserStat* newItem, UserStat* listed);
int compareByTotal(UserStat* newItem, UserStat* listed);
int compareBySize(UserStat* newItem, UserStat* listed);
int compareByQPercent(UserStat* newItem, UserStat* listed);
int compareByCount(SubjectStat* newItem, SubjectStat* listed);
// Latest day first; normalises both dates in place.
int compareDays(DayStat* newItem, DayStat* listed);

struct RunTotals {
  // The lists by name sort by a key of the folded names first.
  RunTotals();
  RunTotals(const RunTotals&) = delete;
  RunTotals& operator=(const RunTotals&) = delete;

  // The records the three owning lists reference; stable addresses.
  std::deque<UserStat> userRecords;
  std::deque<SubjectStat> subjectRecords;
  std::deque<DayStat> dayRecords;

  SortedList<UserStat> users;        // compareNames; owns its records
  SortedList<SubjectStat> subjects;  // compareNames; owns its records
  SortedList<DayStat> days;          // compareDays; owns its records
  SortedList<UserStat> usersByFrom;  // views: reference records of users
  SortedList<UserStat> usersByTo;
  SortedList<UserStat> usersByTotal;
  SortedList<UserStat> usersBySize;
  SortedList<UserStat> usersByQPercent;
  SortedList<SubjectStat> subjectsByTotal;  // references records of subjects

  // The records of users, subjects and days by key, so that a message
  // costs a hash lookup, not a search of the lists. Only listUser,
  // listSubject and listDay add to users, subjects and days, and they keep
  // these up to date.
  RecordIndex<UserStat> userIndex;
  RecordIndex<SubjectStat> subjectIndex;
  RecordIndex<DayStat> dayIndex;

  // The statistics that count each message on their own, on the walk's
  // thread, or those that count apart on one of their own (stats/
  // message_counter.h). A new one is a member here and in counters(),
  // which the counting of stats/accumulate.cc goes through.
  TimeCounts timeCounts;
  OriginTotals origins;
  auto counters() { return std::tie(timeCounts, origins); }
  auto counters() const { return std::tie(timeCounts, origins); }

  int32_t messageCount = 0;
  uint32_t countHits = 0;
  int64_t textBytesRead = 0;  // of the authors' texts, each line with its end

  // The "By area" figures: of each area of a node run, or of each echo tag
  // of a stat data file; empty when the section is not asked for.
  std::vector<AreaFigures> areas;
};

// The listed record of |name|, |subject| or the day of |written|; a new
// record is made and listed when there is none yet.
UserStat* listUser(RunTotals& totals, const char* name);
SubjectStat* listSubject(RunTotals& totals, const char* subject);
// The hash under which a name (|maxLength| NAME_LENGTH) or a subject
// (SUBJECT_LENGTH) is filed, and the lookups given it.
uint64_t listingHash(const char* text, std::size_t maxLength);
// The same of a header field, its maximum length the field's: inline,
// as the walk hashes three fields of every message (defined below).
inline uint64_t listingHash(const char (&name)[NAME_LENGTH + 1]);
inline uint64_t listingHash(const char (&subject)[SUBJECT_LENGTH + 1]);
UserStat* listUser(RunTotals& totals, const char (&name)[NAME_LENGTH + 1], uint64_t hash);
SubjectStat* listSubject(RunTotals& totals, const char (&subject)[SUBJECT_LENGTH + 1],
                         uint64_t hash);
DayStat* listDay(RunTotals& totals, const std::tm& written);
// The hash under which the day of |written| is filed, and the lookup given it.
uint64_t dayHash(const std::tm& written);
DayStat* listDay(RunTotals& totals, const std::tm& written, uint64_t hash);

// The span in days from the earliest to the latest listed day, both
// counted; 0 when no day is listed.
uint32_t daysOfPeriod(const RunTotals& totals);

// The fold and the pass of the listing hash of a field.

// 'A' to 'Z' folded to lower case in each of the eight bytes of |word| at
// once: a byte gets bit 5 where its low seven bits lie from 0x41 to 0x5A
// and its high bit is clear. No sum carries into the next byte. Exactly
// the fold of compareNoCase: texts it finds equal hash alike, and texts
// it finds different hash apart, however a base spells them, so that no
// set of names can crowd one chain of the index.
inline uint64_t foldWord(uint64_t word) {
  constexpr uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
  uint64_t low = word & LOW_SEVEN;
  uint64_t fromA = low + 0x3F3F3F3F3F3F3F3Full;  // high bit set from 0x41 on
  uint64_t pastZ = low + 0x2525252525252525ull;  // high bit set from 0x5B on
  uint64_t upper = fromA & ~pastZ & ~word & HIGH_BITS;
  return word | upper >> 2;
}

// listingHash of a header field of N bytes, its text at most N - 1 of
// them up to its first NUL (any bytes may lie behind it). On a
// little-endian machine the text's end is found in the words being hashed,
// so the field is passed once, with no separate search for its length: the
// lowest byte the NUL test marks is the first NUL (a false mark lies only
// above a true one).
template <std::size_t N>
inline uint64_t fieldListingHash(const char* field) {
  constexpr std::size_t MAX = N - 1;
  static_assert(N >= 8);
  if constexpr (std::endian::native != std::endian::little) {
    std::size_t length = strnlen(field, MAX);
    return hashTransformedWords(field, length, tailWord(field, length),
                                [](uint64_t word) { return foldWord(word); });
  } else {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
    constexpr std::size_t WHOLE = MAX / 8 * 8;  // of the longest text, in whole words
    uint64_t h = 0;
    std::size_t at = 0;
    uint64_t word = 0;
    for (; at < WHOLE; at += 8) {
      std::memcpy(&word, field + at, 8);
      if (((word - ONES) & ~word & HIGH_BITS) != 0) break;
      h = hashWordStep(h, foldWord(word));
    }
    if (at == WHOLE) {
      if constexpr (MAX == WHOLE) return hashFinish(h, 0, MAX);
      // The last bytes a text may hold, fewer than eight, from the word
      // that ends where the field ends; zeros above them end the text.
      constexpr std::size_t REST = MAX - WHOLE;
      std::memcpy(&word, field + N - 8, 8);
      word = word >> (8 * (8 - REST - 1)) & ((uint64_t{1} << (8 * REST)) - 1);
    }
    uint64_t nuls = (word - ONES) & ~word & HIGH_BITS;
    std::size_t inWord = static_cast<std::size_t>(std::countr_zero(nuls)) / 8;
    uint64_t tail = word & ((uint64_t{1} << (8 * inWord)) - 1);
    return hashFinish(h, foldWord(tail), at + inWord);
  }
}

inline uint64_t listingHash(const char (&name)[NAME_LENGTH + 1]) {
  return fieldListingHash<NAME_LENGTH + 1>(name);
}

inline uint64_t listingHash(const char (&subject)[SUBJECT_LENGTH + 1]) {
  return fieldListingHash<SUBJECT_LENGTH + 1>(subject);
}

}  // namespace arvelt

#endif  // ARVELT_STATS_STATISTICS_H_
