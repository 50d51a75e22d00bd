#ifndef ARVELT_REPORT_REPORT_TEST_SUPPORT_H_
#define ARVELT_REPORT_REPORT_TEST_SUPPORT_H_

// Helpers of the report tests: expected report text written with the box
// characters themselves and turned into the CP437 bytes the report prints,
// and statistics put together as the sorting phase leaves them.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "stats/statistics.h"

namespace arvelt {
namespace testing_report {

// |utf8| with each box and chart character of the report replaced by its
// CP437 byte; ASCII stays as it is. Any other character fails the test.
inline std::string cp437(std::string_view utf8) {
  static const struct {
    const char* character;
    char byte;
  } table[] = {
      {"─", '\xC4'}, {"│", '\xB3'}, {"┌", '\xDA'}, {"┬", '\xC2'}, {"┐", '\xBF'}, {"├", '\xC3'},
      {"┼", '\xC5'}, {"┤", '\xB4'}, {"└", '\xC0'}, {"┴", '\xC1'}, {"┘", '\xD9'}, {"ⁿ", '\xFC'},
      {"▄", '\xDC'}, {"▐", '\xDE'}, {"█", '\xDB'}, {"·", '\xFA'},
  };
  std::string bytes;
  size_t i = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      bytes += utf8[i++];
      continue;
    }
    bool found = false;
    for (const auto& entry : table) {
      size_t length = std::strlen(entry.character);
      if (utf8.substr(i, length) == entry.character) {
        bytes += entry.byte;
        i += length;
        found = true;
        break;
      }
    }
    if (!found) {
      ADD_FAILURE() << "no CP437 byte for the character at " << i << " of: " << utf8;
      return bytes;
    }
  }
  return bytes;
}

// |count| copies of |text|.
inline std::string repeat(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// The date of a day at 00:00:00, normalised (weekday filled in).
inline std::tm dayOf(int year, int month, int day) {
  std::tm t;
  std::memset(&t, 0, sizeof(t));
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  normalizeTime(t);
  return t;
}

// Lists a user with its figures; the total is From plus To.
inline UserStat* addUser(RunTotals& totals, const char* name, int32_t from, int32_t to = 0,
                         uint32_t written = 0, uint32_t quoted = 0, int32_t quotePercent = 0) {
  UserStat* user = listUser(totals, name);
  user->fromCount = from;
  user->toCount = to;
  user->total = from + to;
  user->writtenBytes = written;
  user->quotedBytes = quoted;
  user->quotePercent = quotePercent;
  return user;
}

inline SubjectStat* addSubject(RunTotals& totals, const char* subject, int32_t count) {
  SubjectStat* listed = listSubject(totals, subject);
  listed->count = count;
  return listed;
}

inline DayStat* addDay(RunTotals& totals, int year, int month, int day, int32_t count) {
  DayStat* listed = listDay(totals, dayOf(year, month, day));
  listed->count = count;
  return listed;
}

// What the sorting phase adds: the views (unless |buildViews| is false, as
// with their switches off), built in name order so that ties keep it.
inline void finishSorting(RunTotals& totals, bool buildViews = true) {
  if (!buildViews) return;
  for (UserStat* user : totals.users) {
    totals.usersByFrom.insertOrdered(user, compareByFrom);
    totals.usersByTo.insertOrdered(user, compareByTo);
    totals.usersByTotal.insertOrdered(user, compareByTotal);
    totals.usersBySize.insertOrdered(user, compareBySize);
    totals.usersByQPercent.insertOrdered(user, compareByQPercent);
  }
  for (SubjectStat* subject : totals.subjects) {
    totals.subjectsByTotal.insertOrdered(subject, compareByCount);
  }
}

}  // namespace testing_report
}  // namespace arvelt

#endif  // ARVELT_REPORT_REPORT_TEST_SUPPORT_H_
