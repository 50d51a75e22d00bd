// The Squish reader: index and frames, header fields, control information
// and text lines, file names, missing and damaged files.

#include "bases/squish_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/squish_writer.h"
#include "support/temp_dir.h"
#include "support/text_reading.h"

namespace arvelt {
namespace {

using testing::SquishArea;
using testing::squishArea;
using testing::squishIndexRecord;
using testing::SquishMessage;
using testing::TempDir;
using testing::writeSquishArea;

using testing::allLines;

// A message with fixed header fields and one kludge, for tests that care only about sender and
// text. The explicit length 8 keeps the NUL that closes the control information; a plain literal
// would lose it. The empty last member leaves the stated control length at the real size.
SquishMessage plain(const std::string& from, const std::string& text) {
  return {from, "All", "Subject", "03 Jun 96  00:24:24", std::string("\x01PID: x\0", 8), text, {}};
}

TEST(SquishBaseTest, ReadsHeadersKludgesAndTextInIndexOrder) {
  TempDir dir;
  // Two kludges of 15 and 14 bytes with nothing between them, then one NUL: 30 bytes. The second
  // ^A is all that separates them.
  std::string control("\x01MSGID: 1:2/3 4\x01PID: Tosser 1\0", 30);
  writeSquishArea(dir.path(), "area",
                  squishArea({{"John Doe",
                               "Jane Roe",
                               "Hello",
                               "03 Jun 96  00:24:24",
                               control,
                               std::string("First line\rSecond line\r\0", 24),
                               {}},
                              plain("Jane Roe", std::string("Reply\r\0", 7))}));
  SquishBase base(dir.path() + "/area");
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  // Filled with junk so that a field nextMessage() leaves untouched shows up: the empty area tag,
  // the zero received time and the zero text size below must all have been set by the reader.
  std::memset(&info, 0x55, sizeof(info));
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("John Doe", info.fromName);
  EXPECT_STREQ("Jane Roe", info.toName);
  EXPECT_STREQ("Hello", info.subject);
  EXPECT_STREQ("", info.areaTag);
  EXPECT_EQ(24, info.writtenTime.tm_sec);
  EXPECT_EQ(24, info.writtenTime.tm_min);
  EXPECT_EQ(0, info.writtenTime.tm_hour);
  EXPECT_EQ(3, info.writtenTime.tm_mday);
  EXPECT_EQ(5, info.writtenTime.tm_mon);
  EXPECT_EQ(96, info.writtenTime.tm_year);
  EXPECT_EQ(1, info.writtenTime.tm_wday);  // a Monday
  EXPECT_EQ(0, info.receivedTime.tm_mday);
  EXPECT_EQ(0, info.receivedTime.tm_year);
  EXPECT_EQ(0, info.textSize);
  // Kludges come first, each with its ^A, then the text; the NUL behind the last CR adds no empty
  // line.
  EXPECT_EQ((std::vector<std::string>{"\x01MSGID: 1:2/3 4", "\x01PID: Tosser 1", "First line",
                                      "Second line"}),
            allLines(base));

  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("Jane Roe", info.fromName);
  EXPECT_EQ((std::vector<std::string>{"\x01PID: x", "Reply"}), allLines(base));

  // Put in by hand, since the tag is already empty and its clearing at the end could not be seen
  // otherwise.
  std::strcpy(info.areaTag, "TAG");
  EXPECT_EQ(0, base.nextMessage(info));
  // The end clears the area tag only; the last message's fields stay.
  EXPECT_STREQ("", info.areaTag);
  EXPECT_STREQ("Jane Roe", info.fromName);
  EXPECT_EQ(96, info.writtenTime.tm_year);
}

// Each case gives the raw bytes of the control information and of the text, and the lines they
// must be read as. Literals holding a NUL need their explicit length, which must be changed along
// with the text. Some are split after \x01 because a hex escape runs on over following hex digits:
// "\x01cd" would not be ^A, c, d.
TEST(SquishBaseTest, ControlInformationAndTextLines) {
  struct Case {
    const char* name;
    // Within the control information a ^A starts a new line and a NUL ends one without ending the
    // message. In the text a ^A is an ordinary character, and a NUL ends the text.
    std::string control;
    std::string text;
    // At 100, the stated length covers the text as well, so "a^Ab" is split at its ^A into two
    // lines and the closing NUL ends one more, empty line. At 0xFFFFFFFF, which is -1 as a signed
    // number, the ^A no longer splits and the walk ends at the first NUL, before the text.
    std::optional<uint32_t> controlLength;  // in place of control.size()
    // Lines longer than 80 come in pieces: 200 characters give 80, 80 and 40, and exactly 80
    // followed by a CR give the 80 and an empty piece. In the block case, 505 is six pieces of 80
    // and one of 25.
    std::vector<std::string> lines;
  } cases[] = {
      {"two kludges, two text lines",
       std::string("\x01K1\x01K2\0", 7),
       std::string("T1\rT2\r\0tail", 11),
       {},
       {"\x01K1", "\x01K2", "T1", "T2"}},
      {"^A in the middle of a text line stays",
       std::string("\x01K\0", 3),
       std::string("ab\x01"
                   "cd\r\0",
                   7),
       {},
       {"\x01K",
        "ab\x01"
        "cd"}},
      {"kludge in the text after a CR",
       std::string("\x01K\0", 3),
       std::string("x\r\x01SEEN\r\0", 9),
       {},
       {"\x01K", "x", "\x01SEEN"}},
      {"NUL-closed kludges each end a line",
       std::string("\x01"
                   "A\0\x01"
                   "B\0",
                   6),
       std::string("t\r\0", 3),
       {},
       {"\x01"
        "A",
        "\x01"
        "B",
        "t"}},
      {"no control information", "", std::string("a\rb\r\0", 5), {}, {"a", "b"}},
      {"text without a closing NUL ends at the end of the file",
       std::string("\x01K\0", 3),
       "T1\rT2",
       {},
       {"\x01K", "T1", "T2"}},
      {"NUL right behind the control information only ends a line",
       std::string("\x01K\0", 3),
       std::string("\0", 1),
       {},
       {"\x01K", ""}},
      {"control information without its NUL runs into the text",
       "\x01K",
       std::string("\x01X\r\0", 4),
       {},
       {"\x01K\x01X"}},
      {"empty control and a NUL first", "", std::string("\0", 1), {}, {""}},
      {"stated length longer than the kludges",
       std::string("\x01"
                   "A\0",
                   3),
       std::string("a\x01"
                   "b\r\0",
                   5),
       100,
       {"\x01"
        "A",
        "a",
        "\x01"
        "b",
        ""}},
      {"stated length of 2^32-1 reads as negative",
       std::string("\x01"
                   "A\x01"
                   "B\0",
                   5),
       "text\r",
       0xFFFFFFFFu,
       {"\x01"
        "A\x01"
        "B"}},
      {"long kludge in pieces",
       "\x01" + std::string(100, 'k') + std::string("\0", 1),
       std::string("t\0", 2),
       {},
       {"\x01" + std::string(79, 'k'), std::string(21, 'k'), "t"}},
      {"exactly 80 then CR",
       "",
       std::string(80, 'a') + std::string("\r\0", 2),
       {},
       {std::string(80, 'a'), ""}},
      {"200 in pieces",
       "",
       std::string(200, 'b') + std::string("\0", 1),
       {},
       {std::string(80, 'b'), std::string(80, 'b'), std::string(40, 'b')}},
      {"CR LF: later lines begin with LF",
       std::string("\x01K\0", 3),
       std::string("one\r\n\x01KL\r\ntwo\r\n\0", 16),
       {},
       {"\x01K", "one", "\n\x01KL", "\ntwo", "\n"}},
      {"empty line is not the end", "", std::string("x\r\ry\r\0", 6), {}, {"x", "", "y"}},
      {"across 512-byte blocks",
       std::string("\x01K\0", 3),
       std::string(505, 'c') + "\r" + std::string(20, 'd') + std::string("\r\0", 2),
       {},
       {"\x01K", std::string(80, 'c'), std::string(80, 'c'), std::string(80, 'c'),
        std::string(80, 'c'), std::string(80, 'c'), std::string(80, 'c'), std::string(25, 'c'),
        std::string(20, 'd')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SquishMessage message = plain("a", c.text);
    message.control = c.control;
    message.controlLength = c.controlLength;
    TempDir dir;
    // The message is the last in the file, so that the end of the file is
    // the end of its text.
    writeSquishArea(dir.path(), "area",
                    squishArea({plain("first", std::string("x\r\0", 3)), message}));
    SquishBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    // The first message is passed over with its text unread; the second must be found all the
    // same.
    ASSERT_EQ(1, base.nextMessage(info));
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.lines, allLines(base));
  }
}

// The fields have fixed sizes, 36 bytes for each name and 72 for the subject, and may be full with
// no NUL. The reader must then stop at the field's end and not run on into the next field, and
// return every character.
TEST(SquishBaseTest, HeaderFieldsAreCutAtTheirFieldEnds) {
  struct Case {
    const char* name;
    SquishMessage message;
    std::string from, to, subject;
    // Only a date of exactly 19 characters counts. "03 Jun 96  00:24:2" has 18, and 20 characters
    // fill the field with no NUL; both give no date, while the other fields are still read.
    int mday;  // 0: no date
  } cases[] = {
      {"fields filled without a NUL",
       {std::string(36, 'F'),
        std::string(36, 'T'),
        std::string(72, 'S'),
        "03 Jun 96  00:24:24",
        "",
        "",
        {}},
       std::string(36, 'F'),
       std::string(36, 'T'),
       std::string(72, 'S'),
       3},
      {"text ends at a NUL",
       {std::string("Joe\0junk", 8), "To", std::string("Sub\0ject", 8), "", "", "", {}},
       "Joe",
       "To",
       "Sub",
       0},
      {"date of 18 characters",
       {"a", "b", "c", "03 Jun 96  00:24:2", "", "", {}},
       "a",
       "b",
       "c",
       0},
      {"date of 20 characters without a NUL",
       {"a", "b", "c", "03 Jun 96  00:24:245", "", "", {}},
       "a",
       "b",
       "c",
       0},
      {"two-digit year below 70",
       {"a", "b", "c", "29 Feb 24  12:00:00", "", "", {}},
       "a",
       "b",
       "c",
       29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeSquishArea(dir.path(), "area", squishArea({c.message}));
    SquishBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.from, info.fromName);
    EXPECT_EQ(c.to, info.toName);
    EXPECT_EQ(c.subject, info.subject);
    EXPECT_EQ(c.mday, info.writtenTime.tm_mday);
    // A refused date must leave no half-filled time behind.
    if (c.mday == 0) {
      EXPECT_EQ(0, info.writtenTime.tm_year);
    }
  }
}

// Only a final .sqd or .sqi, in any letter case, is taken off the given path; any other ending,
// such as .jhr, belongs to the area's name. The files are then found whatever their letter case,
// even where the two differ from each other, as with Area.Sqd and aREA.sQI.
TEST(SquishBaseTest, PathNamesTheAreaWithOrWithoutExtension) {
  SquishArea area = squishArea({plain("a", std::string("text\r\0", 6))});
  struct Case {
    const char* data;  // names of the two files
    const char* index;
    const char* path;  // given to the reader
  } cases[] = {
      {"area.sqd", "area.sqi", "area"},
      {"area.sqd", "area.sqi", "area.sqd"},
      {"area.sqd", "area.sqi", "area.SQI"},
      {"area.jhr.sqd", "area.jhr.sqi", "area.jhr"},
      {"fido.sysop.sqd", "fido.sysop.sqi", "fido.sysop"},
      {"fido.sysop.sqd", "fido.sysop.sqi", "fido.sysop.Sqd"},
      {"AREA.SQD", "AREA.SQI", "area"},
      {"AREA.SQD", "AREA.SQI", "AREA.SQD"},
      {"AREA.SQD", "AREA.SQI", "area.sqd"},
      {"area.sqd", "area.sqi", "AREA.SQD"},
      {"Area.Sqd", "aREA.sQI", "area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " opened as " + c.path);
    // A new directory for each case, since files left from an earlier one could match a later path
    // that differs only in letter case.
    TempDir dir;
    dir.writeFile(c.data, area.data);
    dir.writeFile(c.index, area.index);
    SquishBase base(dir.path() + "/" + c.path);
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_STREQ("a", info.fromName);
    EXPECT_EQ((std::vector<std::string>{"\x01PID: x", "text"}), allLines(base));
  }
}

TEST(SquishBaseTest, OpenNeedsBothFiles) {
  SquishArea area = squishArea({plain("a", "")});
  MessageInfo info;
  {
    SCOPED_TRACE("empty index: open succeeds, no message");
    TempDir dir;
    dir.writeFile("area.sqd", area.data);
    // An empty index is an area without messages, not a missing one, so open() succeeds and the
    // first nextMessage() returns 0.
    dir.writeFile("area.sqi", "");
    SquishBase base(dir.path() + "/area");
    EXPECT_EQ(1, base.open());
    EXPECT_EQ(0, base.nextMessage(info));
  }
  struct Case {
    const char* name;
    bool data, index;  // which files exist
    // Goes with data = false, so that the name area.sqd is free for the directory.
    bool dataIsDirectory;
  } cases[] = {
      {"no index", true, false, false},
      {"no data", false, true, false},
      {"neither", false, false, false},
      {"data file is a directory", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.data) dir.writeFile("area.sqd", area.data);
    if (c.index) dir.writeFile("area.sqi", area.index);
    if (c.dataIsDirectory) dir.makeDirectory("area.sqd");
    SquishBase base(dir.path() + "/area");
    EXPECT_EQ(-1, base.open());
  }
}

// The index alone decides which messages are read, in what order and how often.
TEST(SquishBaseTest, EveryIndexRecordIsAMessage) {
  SquishArea area =
      squishArea({plain("one", std::string("1\r\0", 3)), plain("two", std::string("2\r\0", 3))});
  TempDir dir;
  // The second frame listed twice and the first after it: the frame chains
  // are not followed.
  area.index = squishIndexRecord(area.frameOffsets[1]) + squishIndexRecord(area.frameOffsets[1]) +
               squishIndexRecord(area.frameOffsets[0]);
  writeSquishArea(dir.path(), "area", area);
  SquishBase base(dir.path() + "/area");
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  std::vector<std::string> walked;
  while (base.nextMessage(info) == 1) {
    std::vector<std::string> lines = allLines(base);
    // The last line is the text, as the kludge from plain() comes before it. The kludge also makes
    // sure there is a line to take.
    walked.push_back(std::string(info.fromName) + ":" + lines.back());
  }
  EXPECT_EQ((std::vector<std::string>{"two:2", "two:2", "one:1"}), walked);
}

TEST(SquishBaseTest, DamagedFilesEndTheWalk) {
  SquishArea area =
      squishArea({plain("one", std::string("1\r\0", 3)), plain("two", std::string("2\r\0", 3))});
  // Where the second frame starts, so a file cut here still holds the whole first message.
  uint32_t second = area.frameOffsets[1];
  // Cut the data file at every size inside the second frame: the first
  // message always comes whole; the second needs its frame header and its
  // message header (28 + 238 bytes).
  for (std::size_t cut = second; cut <= area.data.size(); ++cut) {
    SCOPED_TRACE("data file cut to " + std::to_string(cut));
    TempDir dir;
    dir.writeFile("area.sqd", area.data.substr(0, cut));
    dir.writeFile("area.sqi", area.index);
    SquishBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ((std::vector<std::string>{"\x01PID: x", "1"}), allLines(base));
    // 28 + 238 = 266 bytes from the start of the frame are needed; with 265 the message does not
    // count, with 266 it does, even with no text behind it.
    if (cut < second + 28 + 238) {
      EXPECT_EQ(0, base.nextMessage(info));
      // A message that cannot be read must not overwrite the fields of the one before.
      EXPECT_STREQ("one", info.fromName);
    } else {
      ASSERT_EQ(1, base.nextMessage(info));
      EXPECT_STREQ("two", info.fromName);
      allLines(base);  // whatever is left of the text, ended by the end of the file
      EXPECT_EQ(0, base.nextMessage(info));
    }
  }
  struct Case {
    const char* name;
    std::string index;
    // A bad record ends the walk and is not skipped: in the second case a good record follows the
    // bad one, yet only 1 message is counted. An index record is 12 bytes, so 20 bytes hold one
    // and part of another. In the last case 200 bytes remain, fewer than the 266 the headers take.
    int messages;
  } cases[] = {
      {"index cut inside its second record", area.index.substr(0, 20), 1},
      {"frame offset past the end",
       squishIndexRecord(second) + squishIndexRecord(0xFFFFFFF0u) + squishIndexRecord(second), 1},
      {"frame offset too close to the end",
       squishIndexRecord(static_cast<uint32_t>(area.data.size() - 200)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.writeFile("area.sqd", area.data);
    dir.writeFile("area.sqi", c.index);
    SquishBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    // Counting stops at 10, so a reader that never reports the end fails the comparison below
    // instead of hanging the test.
    int messages = 0;
    while (messages < 10 && base.nextMessage(info) == 1) ++messages;
    EXPECT_EQ(c.messages, messages);
  }
}

}  // namespace
}  // namespace arvelt
