#include "run/accumulate.h"

#include <cstring>
#include <string>
#include <string_view>

#include "run/dates.h"

namespace arvelt {

namespace {

// The longest piece of a line the statistics take at a time.
constexpr int LINE_SIZE = 80;

// Whether the first '>' of a line stands within its first seven
// characters, which is all that needs a look.
bool isQuoteLine(std::string_view line) {
  std::size_t look = line.size() < 7 ? line.size() : 7;
  bool quote = false;
  for (std::size_t i = 0; i < look; ++i) quote |= line[i] == '>';
  return quote;
}

// Counts every occurrence of |wanted| in |line|, overlapping ones too:
// each search starts one character after the last hit began.
void countHits(std::string_view line, const std::string& wanted, RunTotals& totals) {
  for (std::size_t hit = line.find(wanted); hit != std::string_view::npos;
       hit = line.find(wanted, hit + 1)) {
    ++totals.countHits;
  }
}

// measureTextLine of |line|, the characters before its terminator. Inline:
// it runs for every line of every counted author.
inline void measureLine(std::string_view line, UserStat& author, RunTotals& totals,
                        const RunSettings& settings) {
  if (!line.empty() && line[0] == '\x01') return;
  if (line.starts_with("SEEN-BY:")) return;
  uint32_t length = static_cast<uint32_t>(line.size());
  if (isQuoteLine(line)) {
    author.quotedBytes += length;
  } else {
    author.writtenBytes += length;
  }
  if (settings.countText) countHits(line, *settings.countText, totals);
}

void measureAuthorText(MessageBase& base, UserStat& author, RunTotals& totals,
                       const RunSettings& settings) {
  bool mayHoldNul = base.textPiecesMayHoldNul();
  std::string_view piece;
  while (base.nextTextPiece(piece, LINE_SIZE)) {
    // What was read, not what is measured, bounds the walk's work.
    totals.textBytesRead += static_cast<int64_t>(piece.size()) + 1;
    // A NUL stored in the text (JAM keeps them) ends the line as text.
    const void* nul =
        mayHoldNul && !piece.empty() ? std::memchr(piece.data(), 0, piece.size()) : nullptr;
    if (nul != nullptr) piece = piece.substr(0, static_cast<const char*>(nul) - piece.data());
    measureLine(piece, author, totals, settings);
  }
}

}  // namespace

void measureTextLine(const char* line, UserStat& author, RunTotals& totals,
                     const RunSettings& settings) {
  measureLine(std::string_view(line, std::strlen(line)), author, totals, settings);
}

void addMessage(RunTotals& totals, MessageInfo& info, uint8_t mask, MessageBase& base,
                char baseType, const RunSettings& settings, bool shortTimeCounters) {
  // The records counted are found by hash in tables far larger than the
  // caches; asking for their slots and records ahead lets those waits
  // overlap one another and the time statistics.
  uint64_t toHash = 0, fromHash = 0, subjectHash = 0;
  if (mask & STAT_TO) totals.userIndex.prefetch(toHash = listingHash(info.toName, NAME_LENGTH));
  if (mask & STAT_FROM) {
    totals.userIndex.prefetch(fromHash = listingHash(info.fromName, NAME_LENGTH));
  }
  if (mask & STAT_SUBJECT) {
    totals.subjectIndex.prefetch(subjectHash = listingHash(info.subject, SUBJECT_LENGTH));
  }
  if (mask & STAT_TIME) {
    int weekday = info.writtenTime.tm_wday;
    if (weekday >= 0 && weekday < 7) countTime(totals.weekdayCounts[weekday], shortTimeCounters);
    countTime(totals.writtenHourCounts[hourBucket(info.writtenTime)], shortTimeCounters);
    ++totals.messageCount;
    countTime(totals.receivedHourCounts[hourBucket(info.receivedTime)], shortTimeCounters);
    ++listDay(totals, info.writtenTime)->count;
  }
  if (mask & STAT_TO) totals.userIndex.prefetchRecord(toHash);
  if (mask & STAT_FROM) totals.userIndex.prefetchRecord(fromHash);
  if (mask & STAT_SUBJECT) totals.subjectIndex.prefetchRecord(subjectHash);

  if (mask & STAT_TO) ++listUser(totals, info.toName, toHash)->toCount;
  if (mask & STAT_FROM) {
    UserStat* author = listUser(totals, info.fromName, fromHash);
    ++author->fromCount;
    if (baseType == 'S') {
      author->writtenBytes += static_cast<uint32_t>(info.textSize);
    } else {
      measureAuthorText(base, *author, totals, settings);
    }
  }
  if (mask & STAT_SUBJECT) ++listSubject(totals, info.subject, subjectHash)->count;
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
