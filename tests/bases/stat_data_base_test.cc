// The stat data file reader: records of several areas, texts that fill
// their maximum, out-of-step texts, cut records, times and the missing text.

#include "bases/stat_data_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/dates.h"
#include "support/calendar.h"
#include "support/stat_data_writer.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::statDataFile;
using testing::StatDataRecord;
using testing::TempDir;

// 2001-09-09 01:46:40, a Sunday, and 1996-06-03 00:24:24, a Monday.
constexpr uint32_t SEPTEMBER_2001 = 1000000000u;
constexpr uint32_t JUNE_1996 = 833761464u;

struct Walk {
  std::vector<MessageInfo> messages;
  MessageInfo afterEnd;
};

// Opens |bytes| as a stat data file and reads every record.
Walk walkFile(const std::string& bytes) {
  TempDir dir;
  StatDataBase base(dir.writeFile("stat.dat", bytes));
  Walk walk;
  EXPECT_EQ(1, base.open());
  MessageInfo info;
  std::memset(&info, 0x55, sizeof(info));
  for (int guard = 0; guard < 100000 && base.nextMessage(info) == 1; ++guard) {
    walk.messages.push_back(info);
  }
  walk.afterEnd = info;
  return walk;
}

bool sameTime(const std::tm& a, const std::tm& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

TEST(StatDataBaseTest, ReadsRecordsOfSeveralAreasInFileOrder) {
  Walk walk = walkFile(statDataFile({
      {"FIDO.SYSOP", "John Doe", "All", "Hello", SEPTEMBER_2001, JUNE_1996, 1234, 0xFFFFFFFFu},
      {"LOCAL.CHAT", "Jane Roe", "John Doe", "Re: Hello", JUNE_1996, SEPTEMBER_2001, -5, 0},
  }));
  ASSERT_EQ(2u, walk.messages.size());
  const MessageInfo& first = walk.messages[0];
  EXPECT_STREQ("FIDO.SYSOP", first.areaTag);
  EXPECT_STREQ("John Doe", first.fromName);
  EXPECT_STREQ("All", first.toName);
  EXPECT_STREQ("Hello", first.subject);
  EXPECT_EQ(1234, first.textSize);
  EXPECT_EQ("2001-09-09 01:46:40 wday 0 yday 251 isdst 0", testing::timeFields(first.writtenTime));
  EXPECT_EQ("1996-06-03 00:24:24 wday 1 yday 154 isdst 0", testing::timeFields(first.receivedTime));

  const MessageInfo& second = walk.messages[1];
  EXPECT_STREQ("LOCAL.CHAT", second.areaTag);
  EXPECT_STREQ("Jane Roe", second.fromName);
  EXPECT_STREQ("John Doe", second.toName);
  EXPECT_STREQ("Re: Hello", second.subject);
  EXPECT_EQ(-5, second.textSize);
  EXPECT_EQ(96, second.writtenTime.tm_year);
  EXPECT_EQ(101, second.receivedTime.tm_year);

  // After the end the record keeps the last message, without its tag.
  EXPECT_STREQ("", walk.afterEnd.areaTag);
  EXPECT_STREQ("Jane Roe", walk.afterEnd.fromName);
  EXPECT_EQ(-5, walk.afterEnd.textSize);
}

TEST(StatDataBaseTest, TimeZeroIsThursdayFirstOfJanuary1970) {
  Walk walk = walkFile(statDataFile({{"A", "B", "C", "D", 0, 0, 0, 0}}));
  ASSERT_EQ(1u, walk.messages.size());
  for (const std::tm* t : {&walk.messages[0].writtenTime, &walk.messages[0].receivedTime}) {
    EXPECT_EQ(0, t->tm_sec);
    EXPECT_EQ(0, t->tm_min);
    EXPECT_EQ(0, t->tm_hour);
    EXPECT_EQ(1, t->tm_mday);
    EXPECT_EQ(0, t->tm_mon);
    EXPECT_EQ(70, t->tm_year);
    EXPECT_EQ(4, t->tm_wday);
    EXPECT_EQ(0, t->tm_yday);
    EXPECT_EQ(0, t->tm_isdst);
  }
}

TEST(StatDataBaseTest, EmptyFileOrEmptyTagEndsTheWalk) {
  EXPECT_TRUE(walkFile("").messages.empty());
  Walk walk = walkFile(statDataFile({{"AREA", "One", "All", "S", 1, 1, 1, 1},
                                     {"", "Two", "All", "S", 2, 2, 2, 2},
                                     {"AREA", "Three", "All", "S", 3, 3, 3, 3}}));
  ASSERT_EQ(1u, walk.messages.size());
  EXPECT_STREQ("One", walk.messages[0].fromName);
  EXPECT_STREQ("", walk.afterEnd.areaTag);
}

TEST(StatDataBaseTest, TextsThatFillTheirMaximumHaveNoNul) {
  std::string tag(80, 'T');
  std::string from(36, 'F');
  std::string to(36, 'O');
  std::string subject(72, 'S');
  Walk walk = walkFile(statDataFile(
      {{tag, from, to, subject, 0, 0, 77, 0}, {"NEXT", "Bob", "Al", "Hi", 0, 0, 88, 0}}));
  ASSERT_EQ(2u, walk.messages.size());
  EXPECT_EQ(tag, walk.messages[0].areaTag);
  EXPECT_EQ(from, walk.messages[0].fromName);
  EXPECT_EQ(to, walk.messages[0].toName);
  EXPECT_EQ(subject, walk.messages[0].subject);
  EXPECT_EQ(77, walk.messages[0].textSize);
  EXPECT_STREQ("NEXT", walk.messages[1].areaTag);
  EXPECT_EQ(88, walk.messages[1].textSize);
}

TEST(StatDataBaseTest, FullLengthTextFollowedByNulPutsTheRestOutOfStep) {
  StatDataRecord record{"AREA", std::string(36, 'F'), "Bob", "Subject", 0, 0, 0x1234, 0};
  record.alwaysNul = true;
  Walk walk = walkFile(statDataFile({record}));
  // The bytes left over make a record cut short, which is not counted.
  ASSERT_EQ(1u, walk.messages.size());
  const MessageInfo& info = walk.messages[0];
  EXPECT_EQ(std::string(36, 'F'), info.fromName);
  EXPECT_STREQ("", info.toName);  // the NUL left over from the name
  EXPECT_STREQ("Bob", info.subject);
  // "Subject\0" fills both times, the time written becomes the text size.
  EXPECT_TRUE(sameTime(breakDownStoredSeconds(0x6A627553u), info.writtenTime));   // "Subj"
  EXPECT_TRUE(sameTime(breakDownStoredSeconds(0x00746365u), info.receivedTime));  // "ect\0"
  EXPECT_EQ(0, info.textSize);
}

// A record cut at any length is one a writer has not finished (a report
// read during an add): it is not counted, and the whole records before it
// are.
TEST(StatDataBaseTest, RecordCutShortIsNotCounted) {
  std::string first = statDataFile({{"AREA", "From", "To", "Subj", JUNE_1996, 0, 4660, 0}});
  std::string record = statDataFile({{"NEXT", "Bob", "Al", "Hi", JUNE_1996, 0, 77, 0}});
  for (std::size_t cut = 0; cut <= record.size(); ++cut) {
    SCOPED_TRACE(cut);
    Walk walk = walkFile(first + record.substr(0, cut));
    ASSERT_EQ(cut == record.size() ? 2u : 1u, walk.messages.size());
    EXPECT_EQ(4660, walk.messages[0].textSize);
    if (cut == record.size()) {
      EXPECT_EQ(77, walk.messages[1].textSize);
    }
  }
}

// Records taken where they lie in the reader's buffer: hundreds of them,
// of every length up to the full one, so that refills fall inside every
// kind of field; times over thousands of days, so that days share the
// places in which their dates are kept.
TEST(StatDataBaseTest, RecordsAcrossRefillsAndManyDaysReadAsWritten) {
  std::vector<StatDataRecord> records;
  uint32_t seconds = 12345;
  for (int i = 0; i < 1500; ++i) {
    auto text = [i](char letter, int maximum, int step) {
      return std::string(static_cast<std::size_t>(1 + (i * step) % maximum), letter);
    };
    seconds = seconds * 1103515245u + 12345u;
    uint32_t written = 700000000u + seconds % (3000u * 86400u);
    uint32_t received = written + (seconds >> 8) % 200000u;
    records.push_back({text('T', 80, 7), text('F', 36, 5), text('O', 36, 11), text('S', 72, 13),
                       written, received, i, 0});
  }
  std::string bytes = statDataFile(records);
  ASSERT_GT(bytes.size(), 2u * 64 * 1024);
  Walk walk = walkFile(bytes);
  ASSERT_EQ(records.size(), walk.messages.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    const MessageInfo& info = walk.messages[i];
    EXPECT_EQ(records[i].areaTag, info.areaTag);
    EXPECT_EQ(records[i].from, info.fromName);
    EXPECT_EQ(records[i].to, info.toName);
    EXPECT_EQ(records[i].subject, info.subject);
    EXPECT_TRUE(sameTime(breakDownStoredSeconds(records[i].writtenSeconds), info.writtenTime));
    EXPECT_TRUE(sameTime(breakDownStoredSeconds(records[i].receivedSeconds), info.receivedTime));
    EXPECT_EQ(records[i].textSize, info.textSize);
    // Behind each text its field holds NULs to the end, as in a cleared
    // header: the lookups compare whole fields.
    auto padded = [](const char* field, std::size_t size) {
      std::size_t length = strnlen(field, size);
      return std::all_of(field + length, field + size, [](char c) { return c == 0; });
    };
    EXPECT_TRUE(padded(info.areaTag, sizeof(info.areaTag)));
    EXPECT_TRUE(padded(info.fromName, sizeof(info.fromName)));
    EXPECT_TRUE(padded(info.toName, sizeof(info.toName)));
    EXPECT_TRUE(padded(info.subject, sizeof(info.subject)));
  }
}

TEST(StatDataBaseTest, HasNoText) {
  TempDir dir;
  StatDataBase base(dir.writeFile("stat.dat", statDataFile({{"A", "B", "C", "D", 0, 0, 99, 0}})));
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  char buffer[81];
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(-1, base.readTextLine(buffer, 80));
  EXPECT_STREQ("", buffer);
  ASSERT_EQ(1, base.nextMessage(info));
  for (int call = 0; call < 3; ++call) {
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(-1, base.readTextLine(buffer, 80));
    EXPECT_STREQ("", buffer);
  }
  EXPECT_EQ(0, base.nextMessage(info));
}

TEST(StatDataBaseTest, MissingFileOrDirectoryCannotBeOpened) {
  TempDir dir;
  for (const std::string& path : {dir.path() + "/missing.dat", dir.makeDirectory("sub")}) {
    SCOPED_TRACE(path);
    StatDataBase base(path);
    EXPECT_EQ(-1, base.open());
    MessageInfo info;
    EXPECT_EQ(0, base.nextMessage(info));
  }
}

}  // namespace
}  // namespace arvelt
