#include "stats/accumulate.h"

#include <algorithm>
#include <cstring>

#include "common/dates.h"

namespace arvelt {

void addMessageTimes(RunTotals& totals, const MessageDigest& digest, bool shortTimeCounters) {
  const MessageInfo& info = digest.info;
  if (digest.mask & STAT_TIME) {
    int weekday = info.writtenTime.tm_wday;
    if (weekday >= 0 && weekday < 7) countTime(totals.weekdayCounts[weekday], shortTimeCounters);
    countTime(totals.writtenHourCounts[hourBucket(info.writtenTime)], shortTimeCounters);
    ++totals.messageCount;
    countTime(totals.receivedHourCounts[hourBucket(info.receivedTime)], shortTimeCounters);
    ++listDay(totals, info.writtenTime, digest.dayHash)->count;
  }
  // Zero where no text was measured.
  totals.countHits += digest.text.countHits;
  totals.textBytesRead += digest.text.bytesRead;
}

void addMessageUsers(RunTotals& totals, const MessageDigest& digest, char baseType) {
  const MessageInfo& info = digest.info;
  if (digest.mask & STAT_TO) ++listUser(totals, info.toName, digest.toHash)->toCount;
  if (digest.mask & STAT_FROM) {
    UserStat* author = listUser(totals, info.fromName, digest.fromHash);
    ++author->fromCount;
    if (baseType == 'S') {
      author->writtenBytes += static_cast<uint32_t>(info.textSize);
    } else {
      author->writtenBytes += digest.text.writtenBytes;
      author->quotedBytes += digest.text.quotedBytes;
    }
  }
}

void addMessageSubject(RunTotals& totals, const MessageDigest& digest) {
  if (digest.mask & STAT_SUBJECT) {
    ++listSubject(totals, digest.info.subject, digest.subjectHash)->count;
  }
}

void addMessageOrigins(RunTotals& totals, const MessageDigest& digest) {
  if (totals.origins.counted && (digest.mask & STAT_FROM)) {
    addMessageOrigin(totals.origins, digest.origin, digest.text.writtenBytes);
  }
}

void addMessage(RunTotals& totals, const MessageDigest& digest, char baseType,
                bool shortTimeCounters) {
  addMessageTimes(totals, digest, shortTimeCounters);
  addMessageUsers(totals, digest, baseType);
  addMessageSubject(totals, digest);
  addMessageOrigins(totals, digest);
}

void sortUsers(RunTotals& totals, const RunSettings& settings) {
  for (UserStat* user = totals.users.first(); user != nullptr; user = totals.users.next()) {
    totals.users.prefetchAhead(WALK_LOOKAHEAD);
    user->total = user->fromCount + user->toCount;
    // Unsigned 32-bit, as the figure has always been computed.
    uint32_t sum = user->writtenBytes + user->quotedBytes;
    user->quotePercent = sum == 0 ? 0 : static_cast<int32_t>(user->quotedBytes * 100u / sum);
    int32_t length = static_cast<int32_t>(std::strlen(user->name));
    if (length > totals.nameWidth) totals.nameWidth = length;
    if (settings.sortByFrom) totals.usersByFrom.insertOrdered(user, compareByFrom);
    if (settings.sortByTo) totals.usersByTo.insertOrdered(user, compareByTo);
    if (settings.sortByTotal) totals.usersByTotal.insertOrdered(user, compareByTotal);
    if (settings.sortBySize) totals.usersBySize.insertOrdered(user, compareBySize);
    if (settings.sortByQPercent) totals.usersByQPercent.insertOrdered(user, compareByQPercent);
  }
}

void sortOrigins(RunTotals& totals, const RunSettings& settings) {
  OriginTotals& origins = totals.origins;
  if (origins.counted) rankOrigins(origins);
  origins.quoters.clear();
  origins.original.clear();
  if (!settings.sortByQuoters && !settings.sortByOriginal) return;
  for (UserStat* user = totals.users.first(); user != nullptr; user = totals.users.next()) {
    if (settings.sortByQuoters && user->fromCount >= QUOTERS_MIN_MESSAGES) {
      origins.quoters.push_back(user);
    }
    if (settings.sortByOriginal && user->fromCount > 0) origins.original.push_back(user);
  }
  // Stable: equal figures keep the order of the names.
  std::stable_sort(
      origins.quoters.begin(), origins.quoters.end(),
      [](const UserStat* a, const UserStat* b) { return a->quotePercent > b->quotePercent; });
  std::stable_sort(origins.original.begin(), origins.original.end(),
                   [](const UserStat* a, const UserStat* b) {
                     return originalPerMessage(*a) > originalPerMessage(*b);
                   });
}

void sortSubjects(RunTotals& totals, const RunSettings& settings) {
  if (settings.subjesByTotal || settings.json) {
    // The table by total lists equal counts in the order of the names, and
    // the JSON document lists every subject in that order.
    for (SubjectStat* subject = totals.subjects.first(); subject != nullptr;
         subject = totals.subjects.next()) {
      totals.subjects.prefetchAhead(WALK_LOOKAHEAD);
      int32_t length = static_cast<int32_t>(std::strlen(subject->subject));
      if (length > totals.subjectWidth) totals.subjectWidth = length;
      if (settings.subjesByTotal) totals.subjectsByTotal.insertOrdered(subject, compareByCount);
    }
  } else {
    // The width alone needs no order: the subjects are not sorted by name
    // unless a table by name or the JSON document asks for it.
    for (const SubjectStat& subject : totals.subjectRecords) {
      int32_t length = static_cast<int32_t>(std::strlen(subject.subject));
      if (length > totals.subjectWidth) totals.subjectWidth = length;
    }
  }
  if (totals.subjectWidth > 60) totals.subjectWidth = 60;
  std::memset(totals.ruleLine, 0xC4, 80);
  totals.ruleLine[80] = '\0';
}

}  // namespace arvelt
