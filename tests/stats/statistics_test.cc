// Keys, comparators and the records of one run's statistics.

#include "stats/statistics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/dates.h"
#include "support/calendar.h"

namespace arvelt {
namespace {

std::tm dayTime(int year, int month, int day, int hour, int minute) {
  std::tm t = testing::brokenDownTime(year, month, day, hour, minute);
  normalizeTime(t);
  return t;
}

int signOf(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

TEST(StatisticsTest, NamesCompareAsCompareNoCaseComparesThem) {
  // Texts that agree for a while, in letter case or not, then differ in a
  // letter, its case, a byte above 0x7F or their length.
  std::mt19937 random(5);
  const std::string alphabet = "aAbBzZ[`@{ \x8E\x84\xE0";
  auto text = [&](std::size_t length) {
    std::string t;
    for (std::size_t i = 0; i < length; ++i) t += alphabet[random() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string common = text(random() % 40);
    std::string a = common + text(random() % 3);
    std::string b = common + text(random() % 3);
    if (random() % 2) {
      for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    UserStat ua(a.c_str()), ub(b.c_str());
    SubjectStat sa((a + a).c_str()), sb((b + b).c_str());
    // Whatever lies behind a text's end counts for nothing.
    for (char* field : {ua.name, ub.name}) {
      for (std::size_t i = std::strlen(field) + 1; i < sizeof(ua.name); ++i) {
        field[i] = static_cast<char>(random());
      }
    }
    for (char* field : {sa.subject, sb.subject}) {
      for (std::size_t i = std::strlen(field) + 1; i < sizeof(sa.subject); ++i) {
        field[i] = static_cast<char>(random());
      }
    }
    ASSERT_EQ(signOf(compareNoCase(ua.name, ub.name)), signOf(compareNames(&ua, &ub)))
        << a << " / " << b;
    ASSERT_EQ(signOf(compareNoCase(sa.subject, sb.subject)), signOf(compareNames(&sa, &sb)))
        << a << " / " << b;
  }
}

TEST(StatisticsTest, ListingHashIsAlikeForTextsAlikeButForCaseAndCapped) {
  // Every byte value, at every place of a word: a letter hashes as its
  // other case does, and a text as one that differs from it in that byte
  // does not, nor one whose byte differs from it in the case bit alone
  // where that makes no other letter case ('0' and DLE, '@' and '`').
  for (int byte = 1; byte < 256; ++byte) {
    for (std::size_t at = 0; at < 12; ++at) {
      std::string text(at, 'q');
      text += static_cast<char>(byte);
      text += "Tail";
      std::string folded = text;
      for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      ASSERT_EQ(listingHash(folded.c_str(), NAME_LENGTH), listingHash(text.c_str(), NAME_LENGTH))
          << byte << " at " << at;
      std::string other = text;
      other[at] = static_cast<char>(byte == 'x' || byte == 'X' ? 'y' : 'x');
      ASSERT_NE(listingHash(other.c_str(), NAME_LENGTH), listingHash(text.c_str(), NAME_LENGTH))
          << byte << " at " << at;
      std::string caseBit = text;
      caseBit[at] = static_cast<char>(byte ^ 0x20);
      bool letterPair = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
      if (letterPair || caseBit[at] == '\0') continue;
      ASSERT_NE(listingHash(caseBit.c_str(), NAME_LENGTH), listingHash(text.c_str(), NAME_LENGTH))
          << byte << " at " << at;
    }
  }
  std::string longName(50, 'N');
  EXPECT_EQ(listingHash(std::string(NAME_LENGTH, 'n').c_str(), NAME_LENGTH),
            listingHash(longName.c_str(), NAME_LENGTH));
  EXPECT_NE(listingHash(std::string(NAME_LENGTH - 1, 'n').c_str(), NAME_LENGTH),
            listingHash(longName.c_str(), NAME_LENGTH));
  std::string longSubject(90, 'S');
  EXPECT_EQ(listingHash(std::string(SUBJECT_LENGTH, 's').c_str(), SUBJECT_LENGTH),
            listingHash(longSubject.c_str(), SUBJECT_LENGTH));
  EXPECT_NE(listingHash(std::string(SUBJECT_LENGTH - 1, 's').c_str(), SUBJECT_LENGTH),
            listingHash(longSubject.c_str(), SUBJECT_LENGTH));
}

TEST(StatisticsTest, NamesAlikeButForTheCaseBitOfNonLettersHashApart) {
  // A hostile base can spell 2^36 names that differ only in bit 5 of
  // digits and signs. Were they to hash alike, they would share one chain
  // of the index, and every lookup would walk all of them: 4,096 such
  // names have 4,096 hashes, and each gets a record of its own.
  RunTotals totals;
  std::set<uint64_t> hashes;
  for (int bits = 0; bits < 4096; ++bits) {
    char field[NAME_LENGTH + 1] = {};
    for (int i = 0; i < 12; ++i) field[i] = (bits >> i & 1) ? '\x10' : '0';
    hashes.insert(listingHash(field));
    ++listUser(totals, field, listingHash(field))->fromCount;
  }
  EXPECT_EQ(4096u, hashes.size());
  EXPECT_EQ(4096u, totals.userRecords.size());
}

TEST(StatisticsTest, ListingHashOfAFieldIsThatOfItsText) {
  // Every length of both fields, whatever lies behind the text's NUL.
  for (std::size_t length = 0; length <= SUBJECT_LENGTH; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>("aBz@Q[19"[i % 8] + i % 3);
    char subject[SUBJECT_LENGTH + 1];
    std::memset(subject, 0x55, sizeof(subject));
    std::memcpy(subject, text.c_str(), length + (length < SUBJECT_LENGTH ? 1 : 0));
    ASSERT_EQ(listingHash(text.c_str(), SUBJECT_LENGTH), listingHash(subject)) << length;
    if (length > NAME_LENGTH) continue;
    char name[NAME_LENGTH + 1];
    std::memset(name, 0x55, sizeof(name));
    std::memcpy(name, text.c_str(), length + (length < NAME_LENGTH ? 1 : 0));
    ASSERT_EQ(listingHash(text.c_str(), NAME_LENGTH), listingHash(name)) << length;
  }
}

// The lists by name sort by a key of the folded names first: the order is
// that of compareNames alone, for bytes on both sides of the letters, high
// bytes, early NULs and names alike in their first eight or sixteen bytes.
TEST(StatisticsTest, ListsByNameSortAsByTheirNamesAlone) {
  const std::string bytes = std::string("aAzZ@[`{\x01\x7F\x80\xC1\xFF 0m", 16);
  std::vector<std::string> texts;
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int i = 0; i < 3000; ++i) {
    std::string text(i % 3 == 0 ? "Sixteen Letters!" : i % 3 == 1 ? "EightChr" : "");
    for (std::size_t n = next() % 24; n > 0; --n) text += bytes[next() % bytes.size()];
    texts.push_back(text);
  }
  RunTotals totals;
  for (const std::string& text : texts) {
    listUser(totals, text.c_str());
    listSubject(totals, text.c_str());
  }
  SortedList<UserStat> users;
  for (UserStat& user : totals.userRecords) users.insertOrdered(&user, compareNames);
  SortedList<SubjectStat> subjects;
  for (SubjectStat& subject : totals.subjectRecords) {
    subjects.insertOrdered(&subject, compareNames);
  }
  ASSERT_EQ(std::vector<UserStat*>(users.begin(), users.end()),
            std::vector<UserStat*>(totals.users.begin(), totals.users.end()));
  ASSERT_EQ(std::vector<SubjectStat*>(subjects.begin(), subjects.end()),
            std::vector<SubjectStat*>(totals.subjects.begin(), totals.subjects.end()));
}

TEST(StatisticsTest, UsersAreOneRecordPerFoldedNameKeepingTheFirstSpelling) {
  RunTotals totals;
  UserStat* first = listUser(totals, "JOHN DOE");
  EXPECT_EQ(first, listUser(totals, "John Doe"));
  EXPECT_NE(first, listUser(totals, "John Doe "));
  EXPECT_STREQ("JOHN DOE", first->name);
  EXPECT_EQ(2, totals.users.count());
}

TEST(StatisticsTest, DaysAreListedLatestFirstAndShareOneRecordPerDay) {
  RunTotals totals;
  ++listDay(totals, dayTime(1996, 6, 1, 0, 5))->count;
  ++listDay(totals, dayTime(1996, 6, 3, 12, 0))->count;
  ++listDay(totals, dayTime(1996, 6, 1, 23, 55))->count;
  ++listDay(totals, dayTime(1996, 6, 2, 1, 0))->count;
  std::string order;
  for (const DayStat* day : totals.days) {
    order += std::to_string(day->date.tm_mday) + "x" + std::to_string(day->count) + " ";
    EXPECT_EQ(0, day->date.tm_hour);
  }
  EXPECT_EQ("3x1 2x1 1x2 ", order);
  EXPECT_EQ(3u, daysOfPeriod(totals));
}

TEST(StatisticsTest, InvalidDatesShareOneDayThatSortsFirst) {
  RunTotals totals;
  listDay(totals, dayTime(1996, 6, 1, 0, 0));
  std::tm broken;
  std::memset(&broken, 0, sizeof(broken));
  listDay(totals, broken);
  listDay(totals, broken);
  EXPECT_EQ(2, totals.days.count());
  EXPECT_EQ(0, totals.days.front()->date.tm_year);
}

// The lists by a count sort by a key of the count alone: the order, equal
// counts in the order of insertion included, is that of the value
// comparators, also for counters at and past their limits.
TEST(StatisticsTest, ListsByCountSortAsByTheirComparators) {
  const int32_t edges[] = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
  std::mt19937 random(11);
  RunTotals totals;
  for (int i = 0; i < 4000; ++i) {
    UserStat* user = listUser(totals, ("user " + std::to_string(i)).c_str());
    SubjectStat* subject = listSubject(totals, ("subject " + std::to_string(i)).c_str());
    auto pick = [&] {
      // Few distinct small counts, so that most rows tie with others.
      return random() % 4 == 0 ? edges[random() % 7] : static_cast<int32_t>(random() % 20);
    };
    user->fromCount = pick();
    user->toCount = pick();
    user->total = pick();
    user->quotePercent = pick();
    user->writtenBytes = static_cast<uint32_t>(pick());
    subject->count = pick();
  }
  struct List {
    SortedList<UserStat>& keyed;
    CompareFn<UserStat> compare;
  } lists[] = {{totals.usersByFrom, compareByFrom},
               {totals.usersByTo, compareByTo},
               {totals.usersByTotal, compareByTotal},
               {totals.usersBySize, compareBySize},
               {totals.usersByQPercent, compareByQPercent}};
  for (List& list : lists) {
    SortedList<UserStat> plain;
    for (UserStat& user : totals.userRecords) {
      list.keyed.insertOrdered(&user, list.compare);
      plain.insertOrdered(&user, list.compare);
    }
    ASSERT_EQ(std::vector<UserStat*>(plain.begin(), plain.end()),
              std::vector<UserStat*>(list.keyed.begin(), list.keyed.end()));
  }
  SortedList<SubjectStat> plain;
  for (SubjectStat& subject : totals.subjectRecords) {
    totals.subjectsByTotal.insertOrdered(&subject, compareByCount);
    plain.insertOrdered(&subject, compareByCount);
  }
  ASSERT_EQ(
      std::vector<SubjectStat*>(plain.begin(), plain.end()),
      std::vector<SubjectStat*>(totals.subjectsByTotal.begin(), totals.subjectsByTotal.end()));
}

TEST(StatisticsTest, ValueComparatorsSortLargestFirst) {
  UserStat big("a"), small("b");
  big.fromCount = big.toCount = big.total = big.quotePercent = 9;
  big.writtenBytes = 4000000000u;
  small.writtenBytes = 1;
  EXPECT_LT(compareByFrom(&big, &small), 0);
  EXPECT_LT(compareByTo(&big, &small), 0);
  EXPECT_LT(compareByTotal(&big, &small), 0);
  EXPECT_LT(compareBySize(&big, &small), 0);  // unsigned, not negative
  EXPECT_LT(compareByQPercent(&big, &small), 0);
  EXPECT_GT(compareBySize(&small, &big), 0);
  EXPECT_EQ(0, compareByFrom(&small, &small));
}

}  // namespace
}  // namespace arvelt
