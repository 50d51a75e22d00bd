/*
 * Each message arrives as a digest whose mask says which records it touches and whose hashes find
 * them, and the four part functions raise counters in RunTotals from it. The parts write separate
 * records, so addMessage may run them in turn or a caller may run each by itself. Once counting
 * has ended, the sort functions walk the finished lists and fill the ranked views. Those views
 * hold pointers to the same user and subject records, not copies, so the records must outlive
 * them.
 */
#include "stats/accumulate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/dates.h"
#include "stats/radix_order.h"

namespace arvelt {

namespace {

// Sorts |users| by the figure |figureOf| each, highest first; equal
// figures keep the order of the names. Each figure is worked out once and
// sorted beside its user, not read through the user's pointer.
template <typename FigureOf>
void rankUsersBy(std::vector<const UserStat*>& users, FigureOf figureOf) {
  struct Ranked {
    uint32_t figure;
    const UserStat* user;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(users.size());
  for (const UserStat* user : users) ranked.push_back({figureOf(*user), user});
  // The complement turns an ascending sort into highest first: figures 5 and 3 become 0xFFFFFFFA
  // and 0xFFFFFFFC, so 5 leads. Stability keeps equal figures in the order they came in.
  stableRadixOrder(ranked, [](const Ranked& entry) { return ~entry.figure; });
  for (std::size_t i = 0; i < users.size(); ++i) users[i] = ranked[i].user;
}

}  // namespace

void addMessageTimes(RunTotals& totals, const MessageDigest& digest) {
  std::apply([&](auto&... counters) { countEachWhere<false>(digest, counters...); },
             totals.counters());
  if (digest.mask & STAT_TIME) {
    ++totals.messageCount;
    ++listDay(totals, digest.info.writtenTime, digest.dayHash)->count;
  }
  // Zero where no text was measured.
  totals.countHits += digest.text.countHits;
  totals.textBytesRead += digest.text.bytesRead;
}

// A message someone writes to themselves raises both toCount and fromCount of one record, so it
// adds 2 to their later total.
void addMessageUsers(RunTotals& totals, const MessageDigest& digest, BaseStores stores) {
  const MessageInfo& info = digest.info;
  if (digest.mask & STAT_TO) ++listUser(totals, info.toName, digest.toHash)->toCount;
  if (digest.mask & STAT_FROM) {
    UserStat* author = listUser(totals, info.fromName, digest.fromHash);
    ++author->fromCount;
    if (stores.texts) {
      author->writtenBytes += digest.text.writtenBytes;
      author->quotedBytes += digest.text.quotedBytes;
    } else {
      author->writtenBytes += static_cast<uint32_t>(info.textSize);
    }
  }
}

void addMessageSubject(RunTotals& totals, const MessageDigest& digest) {
  if (digest.mask & STAT_SUBJECT) {
    ++listSubject(totals, digest.info.subject, digest.subjectHash)->count;
  }
}

void addMessageApart(RunTotals& totals, const MessageDigest& digest) {
  std::apply([&](auto&... counters) { countEachWhere<true>(digest, counters...); },
             totals.counters());
}

bool partCounts(const RunTotals& totals, uint8_t part) {
  // Only the counters apart are looked into; the other parts are reported as counting even when
  // the statistics mask leaves them nothing to add.
  if (part != COUNTERS_APART_PART) return true;
  return std::apply([](const auto&... counters) { return anyCountingApart(counters...); },
                    totals.counters());
}

void addMessage(RunTotals& totals, const MessageDigest& digest, BaseStores stores) {
  addMessageTimes(totals, digest);
  addMessageUsers(totals, digest, stores);
  addMessageSubject(totals, digest);
  addMessageApart(totals, digest);
}

void sortUsers(RunTotals& totals, const RunSettings& settings) {
  const SortedList<UserStat>& users = totals.users;
  for (std::size_t i = 0; UserStat* user = users.at(i); ++i) {
    users.prefetchItem(i + WALK_LOOKAHEAD);
    // Both figures are set before the user enters a view, because insertOrdered places the user at
    // once and a later change would not move it.
    user->total = user->fromCount + user->toCount;
    user->quotePercent = quotePercentOf(*user);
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
  // Cleared ahead of the early return, so a list whose table is off ends up empty, not left with
  // earlier entries.
  origins.quoters.clear();
  origins.original.clear();
  if (!settings.sortByQuoters && !settings.sortByOriginal) return;
  for (std::size_t i = 0; UserStat* user = totals.users.at(i); ++i) {
    totals.users.prefetchItem(i + WALK_LOOKAHEAD);
    if (settings.sortByQuoters && user->fromCount >= QUOTERS_MIN_MESSAGES) {
      origins.quoters.push_back(user);
    }
    // Users who only received mail have no text of their own to rank.
    if (settings.sortByOriginal && user->fromCount > 0) origins.original.push_back(user);
  }
  // The percentage is worked out afresh because sortUsers writes user->quotePercent and may be
  // running at the same time.
  rankUsersBy(origins.quoters,
              [](const UserStat& user) { return static_cast<uint32_t>(quotePercentOf(user)); });
  rankUsersBy(origins.original, [](const UserStat& user) { return originalPerMessage(user); });
}

void sortSubjects(RunTotals& totals, const RunSettings& settings) {
  // The table by total lists equal counts in the order of the names.
  if (!settings.subjesByTotal) return;
  const SortedList<SubjectStat>& subjects = totals.subjects;
  for (std::size_t i = 0; SubjectStat* subject = subjects.at(i); ++i) {
    subjects.prefetchItem(i + WALK_LOOKAHEAD);
    totals.subjectsByTotal.insertOrdered(subject, compareByCount);
  }
}

}  // namespace arvelt
