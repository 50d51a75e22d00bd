#include "stats/statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/dates.h"
#include "common/letter_case.h"

namespace arvelt {

namespace {

// Copies at most |maxLength| characters of |text| into |out| and fills
// the rest of its maxLength + 1 bytes with NULs.
void copyCapped(const char* text, char* out, std::size_t maxLength) {
  std::size_t length = strnlen(text, maxLength);
  std::memcpy(out, text, length);
  std::memset(out + length, 0, maxLength + 1 - length);
}

int sign(int64_t value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

UserStat::UserStat(const char* text) { copyCapped(text, name, NAME_LENGTH); }

int32_t quotePercentOf(const UserStat& user) {
  uint32_t sum = user.writtenBytes + user.quotedBytes;
  return sum == 0 ? 0 : static_cast<int32_t>(user.quotedBytes * 100u / sum);
}

SubjectStat::SubjectStat(const char* text) { copyCapped(text, subject, SUBJECT_LENGTH); }

DayStat::DayStat(const std::tm& written) : date(written) {
  date.tm_hour = 0;
  date.tm_min = 0;
  date.tm_sec = 0;
}

namespace {

// compareNoCase of two NUL-padded fields of N bytes: the words both spell
// alike, folded and without a NUL, are passed eight bytes at a time; the
// bytes from the first word that differs or ends a text on are compared as
// compareNoCase compares them. The sorting phase compares every listed
// name and subject some dozen times.
template <std::size_t N>
int compareFields(const char (&a)[N], const char (&b)[N]) {
  constexpr uint64_t ONES = 0x0101010101010101ull;
  constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    bool holdsNul = (((x - ONES) & ~x) | ((y - ONES) & ~y)) & HIGH_BITS;
    if (holdsNul || foldWord(x) != foldWord(y)) break;
  }
  return compareNoCase(a + i, b + i);
}

}  // namespace

int compareNames(UserStat* newItem, UserStat* listed) {
  return compareFields(newItem->name, listed->name);
}
int compareNames(SubjectStat* newItem, SubjectStat* listed) {
  return compareFields(newItem->subject, listed->subject);
}
// The value comparators sort largest first; the subtraction is done in 64
// bits so that counters near their limits cannot overflow it.
int compareByFrom(UserStat* newItem, UserStat* listed) {
  return sign(static_cast<int64_t>(listed->fromCount) - newItem->fromCount);
}
int compareByTo(UserStat* newItem, UserStat* listed) {
  return sign(static_cast<int64_t>(listed->toCount) - newItem->toCount);
}
int compareByTotal(UserStat* newItem, UserStat* listed) {
  return sign(static_cast<int64_t>(listed->total) - newItem->total);
}
int compareBySize(UserStat* newItem, UserStat* listed) {
  if (listed->writtenBytes < newItem->writtenBytes) return -1;
  return listed->writtenBytes > newItem->writtenBytes ? 1 : 0;
}
int compareByQPercent(UserStat* newItem, UserStat* listed) {
  return sign(static_cast<int64_t>(listed->quotePercent) - newItem->quotePercent);
}
int compareByCount(SubjectStat* newItem, SubjectStat* listed) {
  return sign(static_cast<int64_t>(listed->count) - newItem->count);
}
int compareDays(DayStat* newItem, DayStat* listed) {
  CalendarSeconds listedSeconds = normalizeTime(listed->date);
  CalendarSeconds newSeconds = normalizeTime(newItem->date);
  if (listedSeconds < newSeconds) return -1;
  return listedSeconds > newSeconds ? 1 : 0;
}

namespace {

// The first sixteen bytes of a record's name, NUL-padded as the record
// keeps it, as compareNames sees them: 'A' to 'Z' folded, in big-endian
// words, so that the words compare as the bytes do, one unsigned byte after
// another, and a shorter name (zeros behind it) comes first.
std::array<uint64_t, 2> nameSortKey(const char* field) {
  std::array<uint64_t, 2> key;
  for (int i = 0; i < 2; ++i) {
    uint64_t word;
    std::memcpy(&word, field + 8 * i, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    key[i] = foldWord(word);
  }
  return key;
}

// The same of the sixteen bytes from 16 × |depth| of a field of N bytes,
// zeros past its end: where the bytes before tie, these order the names as
// compareNames does, since every record is NUL-padded to its end.
template <std::size_t N>
std::array<uint64_t, 2> deeperNameSortKey(const char (&field)[N], int depth) {
  char bytes[16] = {};
  std::size_t from = 16 * static_cast<std::size_t>(depth);
  if (from < N) std::memcpy(bytes, field + from, std::min<std::size_t>(16, N - from));
  return nameSortKey(bytes);
}

// The depths that cover a field of N bytes.
constexpr int depthsOf(std::size_t bytes) { return static_cast<int>((bytes + 15) / 16); }

std::array<uint64_t, 2> userSortKey(const UserStat* user) { return nameSortKey(user->name); }
std::array<uint64_t, 2> subjectSortKey(const SubjectStat* subject) {
  return nameSortKey(subject->subject);
}
std::array<uint64_t, 2> deeperUserSortKey(const UserStat* user, int depth) {
  return deeperNameSortKey(user->name, depth);
}
std::array<uint64_t, 2> deeperSubjectSortKey(const SubjectStat* subject, int depth) {
  return deeperNameSortKey(subject->subject, depth);
}

// The lists by a count, largest first, as the value comparators order
// them: the count subtracted from the largest a counter holds, so that the
// word grows as the count falls and never goes below zero.
using UserKey = SortedList<UserStat>::SortKey;
uint64_t descending(int32_t count) {
  return static_cast<uint64_t>(static_cast<int64_t>(INT32_MAX) - count);
}
UserKey fromSortKey(const UserStat* user) { return {descending(user->fromCount), 0}; }
UserKey toSortKey(const UserStat* user) { return {descending(user->toCount), 0}; }
UserKey totalSortKey(const UserStat* user) { return {descending(user->total), 0}; }
UserKey sizeSortKey(const UserStat* user) { return {UINT32_MAX - user->writtenBytes, 0}; }
UserKey quotePercentSortKey(const UserStat* user) { return {descending(user->quotePercent), 0}; }
SortedList<SubjectStat>::SortKey countSortKey(const SubjectStat* subject) {
  return {descending(subject->count), 0};
}

}  // namespace

RunTotals::RunTotals() {
  users.setSortKey(userSortKey);
  subjects.setSortKey(subjectSortKey);
  users.setDeeperSortKey(deeperUserSortKey, depthsOf(sizeof(UserStat::name)));
  subjects.setDeeperSortKey(deeperSubjectSortKey, depthsOf(sizeof(SubjectStat::subject)));
  usersByFrom.setSortKey(fromSortKey, true);
  usersByTo.setSortKey(toSortKey, true);
  usersByTotal.setSortKey(totalSortKey, true);
  usersBySize.setSortKey(sizeSortKey, true);
  usersByQPercent.setSortKey(quotePercentSortKey, true);
  subjectsByTotal.setSortKey(countSortKey, true);
}

uint64_t listingHash(const char* text, std::size_t maxLength) {
  // Of the bytes compareNames sees: the first |maxLength|, 'A' to 'Z' folded.
  if (maxLength > SUBJECT_LENGTH) maxLength = SUBJECT_LENGTH;
  std::size_t length = strnlen(text, maxLength);
  return hashTransformedWords(text, length, tailWord(text, length),
                              [](uint64_t word) { return foldWord(word); });
}

namespace {

// Lists the newest of |records|, which the index did not find, and files
// it there under |hash|: no listed record equals it, so it goes where a
// new name or subject belongs.
template <typename T>
T* listNew(SortedList<T>& list, std::deque<T>& records, CompareFn<T> compare, RecordIndex<T>& index,
           uint64_t hash) {
  T* record = list.insertOrdered(&records.back(), compare);
  index.add(hash, record);
  return record;
}

// Whether the N bytes at |a| and |b| are the same: compared eight at a
// time, the last eight overlapping the ones before, without a branch.
template <std::size_t N>
bool sameBytes(const char* a, const char* b) {
  static_assert(N >= 8);
  uint64_t differ = 0;
  for (std::size_t i = 0; i + 8 <= N; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    differ |= x ^ y;
  }
  uint64_t x, y;
  std::memcpy(&x, a + N - 8, 8);
  std::memcpy(&y, b + N - 8, 8);
  return (differ | (x ^ y)) == 0;
}

// Whether |text| names the record whose field is |listed|, as
// compareNoCasePrefix over the field's characters finds it. When |text|
// is a whole field of the same size, spelled exactly as the record (the
// usual case: the record got the spelling the names mostly have), the
// bytes of the two fields are compared at once, without folding; both
// are padded with NULs then.
template <std::size_t N>
bool namesRecord(const char* text, bool wholeField, const char (&listed)[N]) {
  if (wholeField && sameBytes<N>(text, listed)) return true;
  return compareNoCasePrefix(text, listed, N - 1) == 0;
}

// Makes and lists the record of a name or subject the index did not find.
// Out of line: once for each user or subject, while the search runs for
// every message, and without it the search would save and restore the
// registers the listing needs.
[[gnu::noinline]] UserStat* listNewUser(RunTotals& totals, const char* name, uint64_t hash) {
  totals.userRecords.emplace_back(name);
  return listNew(totals.users, totals.userRecords, compareNames, totals.userIndex, hash);
}

[[gnu::noinline]] SubjectStat* listNewSubject(RunTotals& totals, const char* subject,
                                              uint64_t hash) {
  totals.subjectRecords.emplace_back(subject);
  return listNew(totals.subjects, totals.subjectRecords, compareNames, totals.subjectIndex, hash);
}

inline UserStat* findOrListUser(RunTotals& totals, const char* name, uint64_t hash,
                                bool wholeField) {
  UserStat* found = totals.userIndex.find(
      hash, [=](UserStat* listed) { return namesRecord(name, wholeField, listed->name); });
  if (found != nullptr) return found;
  return listNewUser(totals, name, hash);
}

inline SubjectStat* findOrListSubject(RunTotals& totals, const char* subject, uint64_t hash,
                                      bool wholeField) {
  SubjectStat* found = totals.subjectIndex.find(
      hash, [=](SubjectStat* listed) { return namesRecord(subject, wholeField, listed->subject); });
  if (found != nullptr) return found;
  return listNewSubject(totals, subject, hash);
}

}  // namespace

UserStat* listUser(RunTotals& totals, const char* name) {
  return findOrListUser(totals, name, listingHash(name, NAME_LENGTH), false);
}

UserStat* listUser(RunTotals& totals, const char (&name)[NAME_LENGTH + 1], uint64_t hash) {
  return findOrListUser(totals, name, hash, true);
}

SubjectStat* listSubject(RunTotals& totals, const char* subject) {
  return findOrListSubject(totals, subject, listingHash(subject, SUBJECT_LENGTH), false);
}

SubjectStat* listSubject(RunTotals& totals, const char (&subject)[SUBJECT_LENGTH + 1],
                         uint64_t hash) {
  return findOrListSubject(totals, subject, hash, true);
}

uint64_t dayHash(const std::tm& written) {
  // compareDays finds two days equal when their normalised seconds are;
  // different seconds have different hashes, so an equal hash is the day.
  CalendarSeconds seconds = written.tm_year < 0 ? INVALID_SECONDS : midnightSeconds(written);
  return hashNumber(seconds);
}

DayStat* listDay(RunTotals& totals, const std::tm& written) {
  return listDay(totals, written, dayHash(written));
}

DayStat* listDay(RunTotals& totals, const std::tm& written, uint64_t hash) {
  DayStat* found = totals.dayIndex.find(hash, [](DayStat*) { return true; });
  // compareDays normalises the dates it compares, and normalising twice
  // changes nothing more. Every record but the first was compared, so
  // normalised, when it was listed; the first is, as a search would, when
  // it is found.
  if (found != nullptr) {
    if (found == &totals.dayRecords.front()) normalizeTime(found->date);
    return found;
  }
  bool firstDay = totals.dayRecords.empty();
  DayStat& record = totals.dayRecords.emplace_back(written);
  if (!firstDay) normalizeTime(record.date);
  return listNew(totals.days, totals.dayRecords, compareDays, totals.dayIndex, hash);
}

uint32_t daysOfPeriod(const RunTotals& totals) {
  const DayStat* newest = totals.days.front();
  if (newest == nullptr) return 0;
  const DayStat* oldest = totals.days.back();
  // Of copies: the listed dates are in normal form, as the bases give them.
  std::tm newestDate = newest->date;
  std::tm oldestDate = oldest->date;
  CalendarSeconds newestSeconds = normalizeTime(newestDate);
  CalendarSeconds oldestSeconds = normalizeTime(oldestDate);
  return (newestSeconds - oldestSeconds) / 86400u + 1u;
}

}  // namespace arvelt
