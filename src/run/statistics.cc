/*
 * Makes the records of users, subjects and days and defines the orders they are listed in. Each
 * lookup builds a probe on the stack and searches the sorted list with it; only a miss creates a
 * lasting record in RunTotals, to which the list then points. The comparators take the new item
 * first and the listed one second. A listed record's compared field must not change, or the list's
 * order no longer holds.
 */
#include "run/statistics.h"

#include <cstring>

#include "run/dates.h"

namespace arvelt {

namespace {

// |out| needs maxLength + 1 bytes: with a limit of 5, "Subject" becomes "Subje" and a NUL.
void copyCapped(const char* text, char* out, std::size_t maxLength) {
  std::size_t length = std::strlen(text);
  if (length > maxLength) length = maxLength;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// Folds ASCII letters only, 'A' (65) to 97; bytes above 127 compare by value, whatever the locale.
inline int foldByte(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Reduces to -1, 0 or 1 because a plain cast to int could lose the sign or turn a large difference
// into 0.
int sign(int64_t value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

UserStat::UserStat(const char* text) { copyCapped(text, name, NAME_LENGTH); }

SubjectStat::SubjectStat(const char* text) { copyCapped(text, subject, SUBJECT_LENGTH); }

// With the time of day cleared, all messages of one date compare equal and share a record.
DayStat::DayStat(const std::tm& written) : date(written) {
  date.tm_hour = 0;
  date.tm_min = 0;
  date.tm_sec = 0;
}

int compareNoCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    // When one string ends first the difference is not zero, so neither is read past its end: "AB"
    // against "abc" gives 0 - 99.
    int difference = foldByte(*x) - foldByte(*y);
    if (difference != 0 || *x == 0) return difference;
  }
}

int compareNoCasePrefix(const char* a, const char* b, std::size_t length) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < length; ++i) {
    int difference = foldByte(x[i]) - foldByte(y[i]);
    if (difference != 0 || x[i] == 0) return difference;
  }
  return 0;
}

int compareNames(UserStat* newItem, UserStat* listed) {
  return compareNoCase(newItem->name, listed->name);
}
int compareNames(SubjectStat* newItem, SubjectStat* listed) {
  return compareNoCase(newItem->subject, listed->subject);
}
// The value comparators sort largest first; the subtraction is done in 64
// bits so that counters near their limits cannot overflow it.
int compareByFrom(UserStat* newItem, UserStat* listed) {
  // With 3 listed and 5 new, 3 - 5 is negative and the new item goes first.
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
  // The later day sorts first; daysOfPeriod relies on it.
  if (listedSeconds < newSeconds) return -1;
  return listedSeconds > newSeconds ? 1 : 0;
}

UserStat* listUser(RunTotals& totals, const char* name) {
  UserStat probe(name);
  if (UserStat* listed = totals.users.find(&probe, compareNames)) return listed;
  // The list keeps the record's address, so the container must not move its elements as it grows.
  // The first spelling met is the one kept.
  return totals.users.insertUnique(&totals.userRecords.emplace_back(name), compareNames);
}

SubjectStat* listSubject(RunTotals& totals, const char* subject) {
  SubjectStat probe(subject);
  if (SubjectStat* listed = totals.subjects.find(&probe, compareNames)) return listed;
  return totals.subjects.insertUnique(&totals.subjectRecords.emplace_back(subject), compareNames);
}

DayStat* listDay(RunTotals& totals, const std::tm& written) {
  DayStat probe(written);
  if (DayStat* listed = totals.days.find(&probe, compareDays)) return listed;
  return totals.days.insertUnique(&totals.dayRecords.emplace_back(written), compareDays);
}

uint32_t daysOfPeriod(RunTotals& totals) {
  DayStat* newest = totals.days.first();
  if (newest == nullptr) return 0;
  DayStat* oldest = totals.days.last();
  CalendarSeconds newestSeconds = normalizeTime(newest->date);
  CalendarSeconds oldestSeconds = normalizeTime(oldest->date);
  // Both end days count, and so do empty days between them: 1 to 3 March is 172800 / 86400 + 1 =
  // 3. The calls above move the list's cursor, so this must not run during a walk over the days.
  return (newestSeconds - oldestSeconds) / 86400u + 1u;
}

}  // namespace arvelt
