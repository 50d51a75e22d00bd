// The Hudson reader: board selection and skipped records, header fields and
// dates, text blocks, missing, damaged and upper-case files.

#include "bases/hudson_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/dates.h"
#include "support/calendar.h"
#include "support/hudson_writer.h"
#include "support/temp_dir.h"
#include "support/text_reading.h"

namespace arvelt {
namespace {

using testing::HudsonArea;
using testing::hudsonArea;
using testing::hudsonIndexRecord;
using testing::HudsonMessage;
using testing::TempDir;
using testing::writeHudsonArea;

// Fields not set here, such as the date, time and attributes, keep the defaults of HudsonMessage,
// and a test overwrites just what it is about. The text ends in CR, so it reads as one line, "Hi".
HudsonMessage message(const std::string& from, int board = 5, const std::string& text = "Hi\r") {
  HudsonMessage m;
  m.board = board;
  m.from = from;
  m.to = "All";
  m.subject = "Subject";
  m.text = text;
  return m;
}

// The senders of every message the board yields, in order.
std::vector<std::string> senders(const std::string& directory, int board) {
  HudsonBase base(directory, board);
  // The ASSERT macros return without a value and do not compile in a function that returns one,
  // hence EXPECT.
  EXPECT_EQ(1, base.open());
  std::vector<std::string> names;
  MessageInfo info;
  // The guard turns a walk that does not end into a failed comparison instead of a hung test; a
  // board with over 1000 messages would be cut off here.
  for (int guard = 0; guard < 1000 && base.nextMessage(info) == 1; ++guard) {
    names.push_back(info.fromName);
  }
  return names;
}

using testing::allLines;

// The message under test stands between A and C. Read as board 5, A and C without it mean it was
// passed over, A alone that the walk ended at it.
TEST(HudsonBaseTest, YieldsOnlyTheBoardsLiveMessages) {
  struct Case {
    const char* name;
    HudsonMessage middle;
    int board;
    std::vector<std::string> expected;
  };
  HudsonMessage otherBoard = message("B", 7);
  HudsonMessage headerBoard = message("B");
  // The index still says board 5, so the record is found there and must then be dropped by what
  // its header says.
  headerBoard.headerBoard = 7;
  HudsonMessage deleted = message("B");
  deleted.attributes = 0x01;
  HudsonMessage otherAttributes = message("B");
  // 0xFE is every bit but the 0x01 used above, so no other attribute may hide a message.
  otherAttributes.attributes = 0xFE;
  HudsonMessage deletedIndex = message("B");
  deletedIndex.indexNumber = 0xFFFF;
  HudsonMessage numberZero = message("B");
  numberZero.indexNumber = 0;
  HudsonMessage pastHeaders = message("B");
  // Message numbers count the headers from 1. With three headers in the file, 3 is the last that
  // exists and 4 points just past the end.
  pastHeaders.indexNumber = 4;
  const Case cases[] = {
      {"boards 5, 7, 5", otherBoard, 5, {"A", "C"}},
      {"read as board 7", otherBoard, 7, {"B"}},
      {"board number taken by its low 8 bits", otherBoard, 256 + 7, {"B"}},
      {"header board differs from the index", headerBoard, 5, {"A", "C"}},
      {"deleted attribute", deleted, 5, {"A", "C"}},
      {"other attributes", otherAttributes, 5, {"A", "B", "C"}},
      {"deleted index record", deletedIndex, 5, {"A", "C"}},
      {"message number 0 ends the walk", numberZero, 5, {"A"}},
      {"header past the end ends the walk", pastHeaders, 5, {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeHudsonArea(dir.path(), hudsonArea({message("A"), c.middle, message("C")}));
    EXPECT_EQ(c.expected, senders(dir.path(), c.board));
  }
}

TEST(HudsonBaseTest, ReadsHeaderFields) {
  TempDir dir;
  HudsonMessage m = message("John Doe", 5, "First\rSecond\r");
  m.to = "Jane Roe";
  m.subject = std::string(72, 'S');
  writeHudsonArea(dir.path(), hudsonArea({m, message("Last")}));
  HudsonBase base(dir.path(), 5);
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  // The 0x55 filling exposes fields that the reader leaves alone: the empty tag, the zero received
  // time and the zero text size below must come from the call.
  std::memset(&info, 0x55, sizeof(info));
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("", info.areaTag);
  EXPECT_STREQ("John Doe", info.fromName);
  EXPECT_STREQ("Jane Roe", info.toName);
  EXPECT_EQ(std::string(72, 'S'), info.subject);
  // Stored as 09:05, 12-31-95: a Sunday.
  EXPECT_EQ("1995-12-31 09:05:00 wday 0 yday 364 isdst 0", testing::timeFields(info.writtenTime));
  EXPECT_EQ(0, info.receivedTime.tm_mday);
  EXPECT_EQ(0, info.receivedTime.tm_year);
  EXPECT_EQ(0, info.textSize);
  EXPECT_EQ((std::vector<std::string>{"First", "Second"}), allLines(base));

  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_EQ((std::vector<std::string>{"Hi"}), allLines(base));
  // At the end of the board the tag is cleared while the last sender stays, so a caller has to go
  // by the returned 0 and not by the fields.
  std::strcpy(info.areaTag, "TAG");
  EXPECT_EQ(0, base.nextMessage(info));
  EXPECT_STREQ("", info.areaTag);
  EXPECT_STREQ("Last", info.fromName);
}

TEST(HudsonBaseTest, TwoDigitYears) {
  struct Case {
    const char* date;
    int year;
    int month;
    int weekday;
  };
  // tm_year counts from 1900, and years below 70 belong to the 2000s: 69 becomes 169, which is
  // 2069, while 70 stays 70, which is 1970. 02-29-00 keeps its month because 2000 is a leap year;
  // taken as 1900 it would move to 1 March.
  const Case cases[] = {
      {"12-31-95", 95, 11, 0}, {"01-01-24", 124, 0, 1}, {"06-15-69", 169, 5, 6},
      {"01-01-70", 70, 0, 4},  {"02-29-00", 100, 1, 2}, {"03-01-99", 99, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    TempDir dir;
    HudsonMessage m = message("A");
    m.date = c.date;
    writeHudsonArea(dir.path(), hudsonArea({m}));
    HudsonBase base(dir.path(), 5);
    base.open();
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.year, info.writtenTime.tm_year);
    EXPECT_EQ(c.month, info.writtenTime.tm_mon);
    EXPECT_EQ(c.weekday, info.writtenTime.tm_wday);
  }
}

// Sender, addressee and subject from header bytes of every kind: length
// bytes to 255, NULs anywhere; the fields come NUL-padded to their end, as
// the statistics compare them whole.
TEST(HudsonBaseTest, CountedFieldsOfAnyBytes) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  std::vector<HudsonMessage> messages(300, message("A"));
  HudsonArea area = hudsonArea(messages);
  for (std::size_t at = 0; at < area.header.size(); at += 187) {
    // The first 42 bytes of a record stay as written, which keeps the message live on board 5.
    // Behind them lie addressee at 42, sender at 78 and subject at 114, each a length byte and its
    // characters: 36, 36 and 73 bytes, ending at 187.
    for (std::size_t i = 42; i < 187; ++i) {
      unsigned pick = random() % 8;
      area.header[at + i] = static_cast<char>(pick == 0   ? 0
                                              : pick == 1 ? random() % 256
                                                          : 'a' + pick);
    }
    // Length bytes are set after the loop, which has filled their places too. Half of them stay
    // below 80, so that counts inside the fields are common; the others may be anything up to 255.
    for (std::size_t field : {42, 78, 114}) {
      area.header[at + field] = static_cast<char>(random() % 2 ? random() % 80 : random() % 256);
    }
  }
  TempDir dir;
  writeHudsonArea(dir.path(), area);
  HudsonBase base(dir.path(), 5);
  base.open();
  // The field at |offset|: its length byte's count of characters, at most
  // |max|, up to the first NUL, then NULs to |max| + 1 bytes.
  auto expected = [](const std::string& header, std::size_t offset, std::size_t max) {
    // A maximum of 36 is one more than the 35 characters a name has in the file, so a long count
    // also takes the next field's length byte. The subject's 72 end exactly with the record.
    // Without a NUL, find gives npos and the whole piece is kept.
    std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(header[offset]), max);
    std::string text = header.substr(offset + 1, length);
    text = text.substr(0, text.find('\0'));
    text.resize(max + 1, '\0');
    return text;
  };
  for (std::size_t at = 0; at < area.header.size(); at += 187) {
    SCOPED_TRACE(at / 187);
    std::string header = area.header.substr(at, 187);
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(expected(header, 42, 36), std::string(info.toName, sizeof(info.toName)));
    EXPECT_EQ(expected(header, 78, 36), std::string(info.fromName, sizeof(info.fromName)));
    EXPECT_EQ(expected(header, 114, 72), std::string(info.subject, sizeof(info.subject)));
  }
}

// Every day of a century, at times in and out of range and with digits
// that are not digits, comes out as the calendar normalises it.
TEST(HudsonBaseTest, HeaderTimesAreTheCalendarsNormalForm) {
  // Every third year from 0 to 99 makes 34 years, each with months 0 to 13 and days 0 to 32: 34 *
  // 14 * 33 = 15708 messages in one area, with dates just outside the calendar among them.
  std::vector<HudsonMessage> messages;
  // Digits are taken as character minus '0' without a check. "1:5 " gives hour 10 + 10 = 20, since
  // ':' is 10 above '0'. Its minutes come from the blank and the NUL behind it: -160 - 48 = -208,
  // which puts the time back to 16:32.
  const char* times[] = {"00:00", "23:59", "09:05", "24:00", "12:60", "1:5 ", "ab:cd"};
  int pick = 0;
  for (int year = 0; year < 100; year += 3) {
    for (int month = 0; month <= 13; ++month) {
      for (int day = 0; day <= 32; ++day) {
        HudsonMessage m = message("A");
        char date[16];  // room for any int, though these take two digits each
        std::snprintf(date, sizeof(date), "%02d-%02d-%02d", month, day, year);
        m.date = date;
        m.time = times[pick++ % 7];
        messages.push_back(m);
      }
    }
  }
  // This gives month 0 * 10 + 72, day 10 - 16 = -6 and year -130 + 9 = -121. A negative year is
  // not moved to the 2000s, so it stands for 1779 before the month is normalised.
  messages[0].date = "0x-1 -#9";
  TempDir dir;
  writeHudsonArea(dir.path(), hudsonArea(messages));
  HudsonBase base(dir.path(), 5);
  base.open();
  for (const HudsonMessage& m : messages) {
    SCOPED_TRACE(m.date + " " + m.time);
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    // The fields as the header gives them, normalised by the calendar.
    std::tm expected;
    std::memset(&expected, 0, sizeof(expected));
    auto pair = [](const std::string& text, int at) {
      return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    expected.tm_hour = pair(m.time, 0);
    expected.tm_min = pair(m.time, 3);
    expected.tm_mon = pair(m.date, 0) - 1;
    expected.tm_mday = pair(m.date, 3);
    int year = pair(m.date, 6);
    expected.tm_year = year >= 0 && year < 70 ? year + 100 : year;
    normalizeTime(expected);
    // Members are compared one by one because the structure may have padding. For the zone name
    // just its presence counts, as equal names may lie at different addresses.
    auto fields = [](const std::tm& t) {
      return std::vector<long>{t.tm_sec,
                               t.tm_min,
                               t.tm_hour,
                               t.tm_mday,
                               t.tm_mon,
                               t.tm_year,
                               t.tm_wday,
                               t.tm_yday,
                               t.tm_isdst,
                               t.tm_gmtoff,
                               t.tm_zone == nullptr ? 0L : 1L};
    };
    EXPECT_EQ(fields(expected), fields(info.writtenTime));
  }
}

// A length byte above the maximum takes the maximum of characters, which
// run on into the next field: its length byte comes as the last character.
TEST(HudsonBaseTest, LengthBytesAreCutToTheMaximum) {
  TempDir dir;
  HudsonMessage m = message("F");
  // Names of 35 characters fill their fields, so no NUL stands between the last character and the
  // next length byte, which the counts of 200 and 37, both cut to 36, then reach.
  m.from = std::string(35, 'f');
  m.to = std::string(35, 't');
  m.subject = "Sub";
  m.toLength = 200;
  m.fromLength = 37;
  HudsonMessage shortLength = message("G");
  shortLength.from = "Jonathan";
  shortLength.fromLength = 3;
  shortLength.subjectLength = 255;
  writeHudsonArea(dir.path(), hudsonArea({m, shortLength}));
  HudsonBase base(dir.path(), 5);
  base.open();
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_EQ(std::string(35, 't') + "\x25", info.toName);    // the sender's length byte, 37
  EXPECT_EQ(std::string(35, 'f') + "\x03", info.fromName);  // the subject's, 3
  EXPECT_STREQ("Sub", info.subject);
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("Jon", info.fromName);
  EXPECT_STREQ("Subject", info.subject);  // the NUL padding behind it ends it
}

TEST(HudsonBaseTest, TextRunsToItsNulAcrossBlocks) {
  // 255 characters and the length byte fill a block of 256, leaving no room for a NUL.
  std::string full;
  for (int i = 0; i < 255; ++i) full += static_cast<char>('a' + i % 26);
  struct Case {
    const char* name;
    std::vector<HudsonMessage> messages;
    std::vector<std::vector<std::string>> lines;
  };
  // Lines come in pieces of at most 80. The full block is 3 * 80 + 15 characters, and the 15 are
  // joined by "Next" from the block behind; that block is still read again as the second message's
  // own text. In the third case the first block ends right after the LF, which is no line end, so
  // "LF\nline" must come out whole across the boundary. An empty text has no lines, a lone CR has
  // one empty line.
  const Case cases[] = {
      {"NUL ends the text",
       {message("A", 5, "One\rTwo"), message("B", 5, "Three\r")},
       {{"One", "Two"}, {"Three"}}},
      {"a full block runs on into the next, skipping its length byte",
       {message("A", 5, full), message("B", 5, "Next\r")},
       {{full.substr(0, 80), full.substr(80, 80), full.substr(160, 80), full.substr(240) + "Next"},
        {"Next"}}},
      {"a text over two blocks",
       {message("A", 5, full.substr(0, 250) + "\r\rLF\nline\r"), message("B", 5, "")},
       {{full.substr(0, 80), full.substr(80, 80), full.substr(160, 80), full.substr(240, 10), "",
         "LF\nline"},
        {}}},
      {"empty texts", {message("A", 5, ""), message("B", 5, "\r")}, {{}, {""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeHudsonArea(dir.path(), hudsonArea(c.messages));
    HudsonBase base(dir.path(), 5);
    base.open();
    MessageInfo info;
    for (const std::vector<std::string>& expected : c.lines) {
      ASSERT_EQ(1, base.nextMessage(info));
      EXPECT_EQ(expected, allLines(base));
    }
    EXPECT_EQ(0, base.nextMessage(info));
  }
}

TEST(HudsonBaseTest, MissingFiles) {
  HudsonArea area = hudsonArea({message("A", 5, "Text\r"), message("B", 5, "More\r")});
  struct Case {
    const char* name;
    const char* missing;
    bool asDirectory;
    int messages;  // -1: the base does not open
  };
  // Index and headers are needed to open the base; without the text file both messages still come,
  // with no lines. A directory can be opened for reading on Linux, so it is tested apart from a
  // missing file and must count as one.
  const Case cases[] = {
      {"no index", "msgidx.bbs", false, -1},   {"index is a directory", "msgidx.bbs", true, -1},
      {"no headers", "msghdr.bbs", false, -1}, {"headers are a directory", "msghdr.bbs", true, -1},
      {"no text", "msgtxt.bbs", false, 2},     {"text is a directory", "msgtxt.bbs", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeHudsonArea(dir.path(), area);
    std::string path = dir.path() + "/" + c.missing;
    std::remove(path.c_str());
    if (c.asDirectory) dir.makeDirectory(c.missing);
    HudsonBase base(dir.path(), 5);
    if (c.messages < 0) {
      EXPECT_EQ(-1, base.open());
      continue;
    }
    EXPECT_EQ(1, base.open());
    MessageInfo info;
    int count = 0;
    while (count < 10 && base.nextMessage(info) == 1) {
      ++count;
      EXPECT_TRUE(allLines(base).empty());
    }
    EXPECT_EQ(c.messages, count);
  }
  TempDir empty;
  EXPECT_EQ(-1, HudsonBase(empty.path() + "/nowhere", 5).open());
}

TEST(HudsonBaseTest, FindsUpperCaseFileNames) {
  TempDir dir;
  writeHudsonArea(dir.path(), hudsonArea({message("A", 5, "Text\r"), message("B")}), true);
  // The directory is given with a slash at its end, which must work as well as the bare path used
  // elsewhere.
  HudsonBase base(dir.path() + "/", 5);
  base.open();
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("A", info.fromName);
  EXPECT_EQ((std::vector<std::string>{"Text"}), allLines(base));
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("B", info.fromName);
}

// Every cut of every file keeps the messages whose records are whole and
// never reads text beyond the file.
TEST(HudsonBaseTest, TruncatedFilesKeepWhatCameBefore) {
  HudsonArea area = hudsonArea({message("A", 5, "Text of A\r"), message("B", 5, "Text of B\r"),
                                message("C", 5, "Text of C\r")});
  for (std::size_t cut = 0; cut <= area.header.size(); ++cut) {
    SCOPED_TRACE("header cut at " + std::to_string(cut));
    TempDir dir;
    HudsonArea damaged = area;
    damaged.header.resize(cut);
    writeHudsonArea(dir.path(), damaged);
    // Whole division counts the complete records of 187 bytes: a cut at 373 leaves one message, a
    // cut at 374 leaves two. The index below works the same way with records of 3 bytes.
    EXPECT_EQ(cut / 187, senders(dir.path(), 5).size());
  }
  for (std::size_t cut = 0; cut <= area.index.size(); ++cut) {
    SCOPED_TRACE("index cut at " + std::to_string(cut));
    TempDir dir;
    HudsonArea damaged = area;
    damaged.index.resize(cut);
    writeHudsonArea(dir.path(), damaged);
    EXPECT_EQ(cut / 3, senders(dir.path(), 5).size());
  }
  for (std::size_t cut = 0; cut <= area.text.size(); cut += 5) {
    SCOPED_TRACE("text cut at " + std::to_string(cut));
    TempDir dir;
    HudsonArea damaged = area;
    damaged.text.resize(cut);
    writeHudsonArea(dir.path(), damaged);
    HudsonBase base(dir.path(), 5);
    base.open();
    MessageInfo info;
    // Each of these short texts takes one block, so the message's place in the walk is also its
    // block number.
    for (std::size_t block = 0; block < 3; ++block) {
      ASSERT_EQ(1, base.nextMessage(info));
      std::vector<std::string> lines = allLines(base);
      ASSERT_LE(lines.size(), 1u);
      std::string whole = std::string("Text of ") + info.fromName;
      std::string line = lines.empty() ? "" : lines[0];
      EXPECT_EQ(whole.substr(0, line.size()), line);
      // A block needs its length byte, the ten characters with the CR, and the NUL, 12 bytes in
      // all, before the line must be complete. For block 1 that is a cut of 268 or more; below it
      // any beginning of the line will do, even none.
      if (cut >= block * 256 + 12) {
        EXPECT_EQ(whole, line);
      }
    }
  }
}

TEST(HudsonBaseTest, HandMadeIndexOfDeletedAndOtherBoards) {
  TempDir dir;
  HudsonArea area = hudsonArea({message("A")});
  area.index.clear();
  // Half of these 20000 records are deleted ones of board 5, the others live ones of board 6. A
  // single call has to pass over them all to reach the last record, so skipping must not use stack
  // for each record.
  for (int i = 0; i < 20000; ++i)
    area.index += hudsonIndexRecord(i % 2 ? 0xFFFF : 1, i % 2 ? 5 : 6);
  area.index += hudsonIndexRecord(1, 5);
  writeHudsonArea(dir.path(), area);
  EXPECT_EQ((std::vector<std::string>{"A"}), senders(dir.path(), 5));
}

}  // namespace
}  // namespace arvelt
