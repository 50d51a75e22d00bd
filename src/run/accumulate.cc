#include "run/accumulate.h"

#include <cstring>

#include "run/dates.h"

namespace arvelt {

namespace {

// Lines the statistics read at a time, as the text buffer holds them.
constexpr int LINE_SIZE = 80;

void measureAuthorText(MessageBase& base, UserStat& author, RunTotals& totals,
                       const RunSettings& settings) {
  char line[LINE_SIZE + 1];
  while (base.readTextLine(line, LINE_SIZE) >= 0) measureTextLine(line, author, totals, settings);
}

}  // namespace

void measureTextLine(const char* line, UserStat& author, RunTotals& totals,
                     const RunSettings& settings) {
  if (line[0] == '\x01') return;
  if (std::strncmp(line, "SEEN-BY:", 8) == 0) return;
  uint32_t length = static_cast<uint32_t>(std::strlen(line));
  const char* quoteMark = std::strchr(line, '>');
  if (quoteMark != nullptr && quoteMark - line <= 6) {
    author.quotedBytes += length;
  } else {
    author.writtenBytes += length;
  }
  if (!settings.countText) return;
  const char* wanted = settings.countText->c_str();
  for (const char* hit = std::strstr(line, wanted); hit != nullptr;
       hit = std::strstr(hit + 1, wanted)) {
    ++totals.countHits;
  }
}

void addMessage(RunTotals& totals, MessageInfo& info, uint8_t mask, MessageBase& base,
                char baseType, const RunSettings& settings, bool shortTimeCounters) {
  if (mask & STAT_TIME) {
    int weekday = info.writtenTime.tm_wday;
    if (weekday >= 0 && weekday < 7) countTime(totals.weekdayCounts[weekday], shortTimeCounters);
    countTime(totals.writtenHourCounts[hourBucket(info.writtenTime)], shortTimeCounters);
    ++totals.messageCount;
    countTime(totals.receivedHourCounts[hourBucket(info.receivedTime)], shortTimeCounters);
    ++listDay(totals, info.writtenTime)->count;
  }
  if (mask & STAT_TO) ++listUser(totals, info.toName)->toCount;
  if (mask & STAT_FROM) {
    UserStat* author = listUser(totals, info.fromName);
    ++author->fromCount;
    if (baseType == 'S') {
      author->writtenBytes += static_cast<uint32_t>(info.textSize);
    } else {
      measureAuthorText(base, *author, totals, settings);
    }
  }
  if (mask & STAT_SUBJECT) ++listSubject(totals, info.subject)->count;
}

void sortUsers(RunTotals& totals, const RunSettings& settings) {
  for (UserStat* user = totals.users.first(); user != nullptr; user = totals.users.next()) {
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

void sortSubjects(RunTotals& totals, const RunSettings& settings) {
  for (SubjectStat* subject = totals.subjects.first(); subject != nullptr;
       subject = totals.subjects.next()) {
    int32_t length = static_cast<int32_t>(std::strlen(subject->subject));
    if (length > totals.subjectWidth) totals.subjectWidth = length;
    if (settings.subjesByTotal) totals.subjectsByTotal.insertOrdered(subject, compareByCount);
  }
  if (totals.subjectWidth > 60) totals.subjectWidth = 60;
  std::memset(totals.ruleLine, 0xC4, 80);
  totals.ruleLine[80] = '\0';
}

}  // namespace arvelt
