// The JAM reader: index records, subfields, text bounds and line splitting,
// file names, missing and damaged files.

#include "bases/jam_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/jam_writer.h"
#include "support/temp_dir.h"
#include "support/text_reading.h"

namespace arvelt {
namespace {

using testing::JAM_FROM_ID;
using testing::JAM_SEENBY_ID;
using testing::JAM_SUBJECT_ID;
using testing::JAM_TO_ID;
using testing::JamArea;
using testing::jamArea;
using testing::JamMessage;
using testing::JamSubfield;
using testing::TempDir;
using testing::writeJamArea;

using testing::allLines;

bool isAllZero(const MessageInfo& info) {
  // The comparison takes in padding bytes, so both structures must have been cleared as a whole;
  // setting the members one by one would not be enough.
  MessageInfo zero;
  std::memset(&zero, 0, sizeof(zero));
  return std::memcmp(&zero, &info, sizeof(info)) == 0;
}

// An area written into a fresh directory as "area.*".
class JamBaseTest : public ::testing::Test {
 protected:
  // Gives back the path without an extension, as the reader takes it. GoogleTest builds a new
  // fixture for each test, so the files of one test are not seen by another.
  std::string write(const std::vector<JamMessage>& messages) {
    writeJamArea(dir_.path(), "area", jamArea(messages));
    return dir_.path() + "/area";
  }

  TempDir dir_;
};

TEST_F(JamBaseTest, ReadsHeadersAndTextInIndexOrder) {
  std::string path = write({
      {"John Doe", "All", "Hello", 1000000000, "\x01MSGID: 1:2/3 4\rLine one\r\nLine two\r"},
      {"Jane Roe", "John Doe", "Re: Hello", 0, "Reply\r"},
  });
  JamBase base(path);
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  // Filled with 0x55 so that the empty tag, the received time and the text size are seen to be set
  // by the call and not left over.
  std::memset(&info, 0x55, sizeof(info));
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("John Doe", info.fromName);
  EXPECT_STREQ("All", info.toName);
  EXPECT_STREQ("Hello", info.subject);
  EXPECT_STREQ("", info.areaTag);
  // 1000000000 seconds: Sunday 2001-09-09 01:46:40, as stored.
  EXPECT_EQ(40, info.writtenTime.tm_sec);
  EXPECT_EQ(46, info.writtenTime.tm_min);
  EXPECT_EQ(1, info.writtenTime.tm_hour);
  EXPECT_EQ(9, info.writtenTime.tm_mday);
  EXPECT_EQ(8, info.writtenTime.tm_mon);
  EXPECT_EQ(101, info.writtenTime.tm_year);
  EXPECT_EQ(0, info.writtenTime.tm_wday);
  EXPECT_EQ(251, info.writtenTime.tm_yday);
  EXPECT_EQ(0, info.writtenTime.tm_isdst);
  EXPECT_EQ(0, info.receivedTime.tm_mday);
  EXPECT_EQ(0, info.receivedTime.tm_year);
  EXPECT_EQ(0, info.textSize);
  // Just CR ends a line. The LF behind it belongs to the next line, and the \x01 of a control line
  // is handed on as it is.
  EXPECT_EQ((std::vector<std::string>{"\x01MSGID: 1:2/3 4", "Line one", "\nLine two"}),
            allLines(base));

  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("Jane Roe", info.fromName);
  EXPECT_EQ(70, info.writtenTime.tm_year);
  EXPECT_EQ(4, info.writtenTime.tm_wday);  // 1970-01-01 was a Thursday
  EXPECT_EQ(std::vector<std::string>{"Reply"}, allLines(base));

  std::memset(&info, 0x55, sizeof(info));
  EXPECT_EQ(0, base.nextMessage(info));
  EXPECT_TRUE(isAllZero(info));  // cleared before the end was found
  // Asking again after the end must give the end again.
  EXPECT_EQ(0, base.nextMessage(info));
}

TEST_F(JamBaseTest, IndexRecordsWithAllBitsSetArePassedOver) {
  std::vector<JamMessage> messages = {{"gone 1", "b", "c", 0, ""},
                                      {"gone 2", "b", "c", 0, ""},
                                      {"kept", "b", "c", 0, "text\r"},
                                      {"gone 3", "b", "c", 0, ""}};
  // Two deleted records at the start test skipping on the way to a message, the one at the end
  // tests skipping with nothing behind it.
  messages[0].deletedIndex = messages[1].deletedIndex = messages[3].deletedIndex = true;
  JamBase base(write(messages));
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));  // two skipped records in one call
  EXPECT_STREQ("kept", info.fromName);
  EXPECT_EQ(std::vector<std::string>{"text"}, allLines(base));
  EXPECT_EQ(0, base.nextMessage(info));
}

TEST_F(JamBaseTest, Subfields) {
  // Seen-by data that looks like subject subfields from its 1000th byte on,
  // so a reader that does not skip the whole data picks up "BAD!".
  std::string fakeHeads = "pad!";
  // Each piece is 12 bytes: identifier 6, length 4 and "BAD!". After the 4 bytes of padding, 83
  // pieces take 996 bytes, so one starts exactly at 1000. The length is passed because the literal
  // holds NULs, and the literal is split because B, A and D are hexadecimal digits and would be
  // drawn into the escape before them.
  while (fakeHeads.size() < 3000)
    fakeHeads += std::string(
        "\x06\x00\x00\x00\x04\x00\x00\x00"
        "BAD!",
        12);
  fakeHeads.resize(3000);
  // A subfield is given as identifier, data and an optional declared length; with {} the length is
  // that of the data.
  struct Case {
    const char* name;
    std::vector<JamSubfield> subfields;
    std::string from, to, subject;
  } cases[] = {
      {"sender of 40 bytes cut to 36",
       {{JAM_FROM_ID, std::string(36, 'x') + "yyyy", {}}},
       std::string(36, 'x'),
       "",
       ""},
      {"subject of 80 bytes cut to 72",
       {{JAM_SUBJECT_ID, std::string(72, 's') + "tttttttt", {}}},
       "",
       "",
       std::string(72, 's')},
      {"second subject replaces the first",
       {{JAM_SUBJECT_ID, "first", {}}, {JAM_FROM_ID, "me", {}}, {JAM_SUBJECT_ID, "second", {}}},
       "me",
       "",
       "second"},
      {"3000 bytes between sender and subject",
       {{JAM_FROM_ID, "me", {}},
        {JAM_SEENBY_ID, fakeHeads, {}},
        {JAM_TO_ID, "you", {}},
        {JAM_SUBJECT_ID, "topic", {}}},
       "me",
       "you",
       "topic"},
      {"long sender keeps its first 36 of 1000 stored",
       {{JAM_FROM_ID, std::string(1500, 'n'), {}}, {JAM_SUBJECT_ID, "after", {}}},
       std::string(36, 'n'),
       "",
       "after"},
      {"text ends at a NUL in the data",
       {{JAM_FROM_ID, std::string("Joe\0junk", 8), {}}},
       "Joe",
       "",
       ""},
      {"other identifiers are passed over",
       {{0, "zero", {}}, {1, "one", {}}, {4, "four", {}}, {7, "seven", {}}, {JAM_TO_ID, "to", {}}},
       "",
       "to",
       ""},
      {"empty data", {{JAM_FROM_ID, "", {}}}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JamMessage message;
    message.subfields = c.subfields;
    message.text = "body\r";
    TempDir dir;
    // The second message shows that the next header is found from the index, wherever reading the
    // subfields of the first one stopped.
    writeJamArea(dir.path(), "area", jamArea({message, {"next", "b", "c", 0, "second\r"}}));
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.from, info.fromName);
    EXPECT_EQ(c.to, info.toName);
    EXPECT_EQ(c.subject, info.subject);
    EXPECT_EQ(std::vector<std::string>{"body"}, allLines(base));
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_STREQ("next", info.fromName);
  }
}

// The reader counts the declared total down by 8 bytes of subfield head plus the data length, and
// goes on while the count is above 0. A total of 10 is used up by "me", 8 + 2. A total of 1 still
// lets that subfield in and then stands at -9.
TEST_F(JamBaseTest, SubfieldLengthsBoundTheLoop) {
  struct Case {
    const char* name;
    // Lengths near 2^32 wrap the 32-bit count. 2^32-8 plus the head's 8 is 0, so the count does
    // not move. With a total of 12, "me" leaves 2, and taking off 2^31 + 8 wraps to 2147483642,
    // which is positive; the loop then has to end by the end of the file. From 0x7FFFFFFF the same
    // length leads to -19, and the count itself ends it.
    std::vector<JamSubfield> subfields;
    std::optional<uint32_t> total;  // declared length of all subfields
    std::string from, to, subject;
  } cases[] = {
      {"total covers only the sender",
       {{JAM_FROM_ID, "me", {}}, {JAM_TO_ID, "you", {}}},
       10,
       "me",
       "",
       ""},
      {"total of 1 still reads one subfield",
       {{JAM_FROM_ID, "me", {}}, {JAM_TO_ID, "you", {}}},
       1,
       "me",
       "",
       ""},
      {"total of 0 reads none", {{JAM_FROM_ID, "me", {}}}, 0, "", "", ""},
      {"total of 2^31 + 8 reads as negative", {{JAM_FROM_ID, "me", {}}}, 0x80000008u, "", "", ""},
      {"total past the end keeps what was read",
       {{JAM_FROM_ID, "me", {}}, {JAM_SUBJECT_ID, "topic", {}}},
       100000,
       "me",
       "",
       "topic"},
      {"data length 2^32-1",
       {{JAM_FROM_ID, "me", {}}, {JAM_TO_ID, std::string("x\0", 2), 0xFFFFFFFFu}},
       100000,
       "me",
       "x",
       ""},
      {"data length 2^32-8 leaves the count as it was",
       {{JAM_FROM_ID, "me", {}},
        {JAM_TO_ID, std::string("x\0", 2), 0xFFFFFFF8u},
        {JAM_SUBJECT_ID, "lost", {}}},
       100000,
       "me",
       "x",
       ""},
      {"data length 2^31",
       {{JAM_FROM_ID, "me", {}},
        {JAM_TO_ID, std::string("x\0", 2), 0x80000000u},
        {JAM_SUBJECT_ID, "lost", {}}},
       0x7FFFFFFFu,
       "me",
       "x",
       ""},
      {"data length 2^31 wraps the count to positive",
       {{JAM_FROM_ID, "me", {}}, {JAM_TO_ID, "x", 0x80000000u}},
       12,
       "me",
       "x",
       ""},
      {"data cut short by the end of the file",
       {{JAM_FROM_ID, "me", {}}, {JAM_SUBJECT_ID, "short", 5000}},
       {},
       "me",
       "",
       "short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The damaged header is the last in the file, so that no other header
    // is read as its subfields.
    JamMessage first{"first", "b", "c", 0, "one\r"};
    // The damage is limited to the subfields: the text offset and length in the fixed part stay
    // good, so "two" must be readable in all cases.
    JamMessage damaged;
    damaged.subfields = c.subfields;
    damaged.subfieldLength = c.total;
    damaged.text = "two\r";
    TempDir dir;
    JamArea area = jamArea({first, damaged});
    // The index lists the first message again behind the damaged one: the
    // walk goes on.
    area.index += area.index.substr(0, 8);
    writeJamArea(dir.path(), "area", area);
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.from, info.fromName);
    EXPECT_EQ(c.to, info.toName);
    EXPECT_EQ(c.subject, info.subject);
    EXPECT_EQ(std::vector<std::string>{"two"}, allLines(base));
    // The repeated index record leads back to the start of the header file, so the reader must
    // recover even after it has run into the end of that file.
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_STREQ("first", info.fromName);
    EXPECT_EQ(std::vector<std::string>{"one"}, allLines(base));
    EXPECT_EQ(0, base.nextMessage(info));
  }
}

TEST_F(JamBaseTest, TextLengthAndLineSplitting) {
  // A line ends at a CR, after 80 characters or where the text length is used up, and the length
  // may be smaller or larger than what the file holds.
  struct Case {
    const char* name;
    std::string text;
    std::optional<uint32_t> textLength;  // in place of text.size()
    // A piece of 80 is handed out before the CR behind it is seen, so that CR then yields an empty
    // line. In the last case 250 characters and a CR take 251 bytes; five of the ten 'd' fall into
    // the first 256 and five behind them, and must still come as one line.
    std::vector<std::string> lines;
  } cases[] = {
      {"length 0", "text in the file\r", 0, {}},
      {"10 bytes ending in CR", "123456789\rmore\r", 10, {"123456789"}},
      {"length ends a line", "abcdef\r", 3, {"abc"}},
      {"length past the end of the file", "tail", 1000, {"tail"}},
      {"length of 2^32-1 reads as negative: no text", "text\r", 0xFFFFFFFFu, {}},
      {"exactly 80 then CR", std::string(80, 'a') + "\r", {}, {std::string(80, 'a'), ""}},
      {"200 in pieces",
       std::string(200, 'b'),
       {},
       {std::string(80, 'b'), std::string(80, 'b'), std::string(40, 'b')}},
      {"CR LF: later lines begin with LF",
       "one\r\n\x01KLUDGE\r\ntwo\r\n",
       {},
       {"one", "\n\x01KLUDGE", "\ntwo", "\n"}},
      {"empty line is not the end", "x\r\ry\r", {}, {"x", "", "y"}},
      {"soft CR stays",
       "a\x8D"
       "b",
       {},
       {"a\x8D"
        "b"}},
      {"line across 256-byte blocks",
       std::string(250, 'c') + "\r" + std::string(10, 'd') + "\r",
       {},
       {std::string(80, 'c'), std::string(80, 'c'), std::string(80, 'c'), std::string(10, 'c'),
        std::string(10, 'd')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JamMessage message{"a", "b", "c", 0, c.text};
    message.textLength = c.textLength;
    TempDir dir;
    writeJamArea(dir.path(), "area", jamArea({message}));
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.lines, allLines(base));
  }
}

TEST_F(JamBaseTest, NulInTextIsAnOrdinaryByte) {
  JamBase base(write({{"a", "b", "c", 0, std::string("ab\0cd\rEF\r", 9)}}));
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));
  // 80 characters and the NUL that ends the line.
  char line[81];
  ASSERT_GE(base.readTextLine(line, 80), 0);
  // Six bytes are compared: the five characters with the NUL among them, and the NUL that ends the
  // line. A string comparison would stop at the first one.
  EXPECT_EQ(0, std::memcmp(line, "ab\0cd", 6));
  EXPECT_EQ(std::vector<std::string>{"EF"}, allLines(base));
}

TEST_F(JamBaseTest, TextOffsetsComeFromTheHeader) {
  // Both headers point at the same text; an offset past the end has none.
  std::vector<JamMessage> messages = {
      {"a", "b", "c", 0, "shared\r"}, {"d", "e", "f", 0, "own\r"}, {"g", "h", "i", 0, "x\r"}};
  // Offset 0 and length 7 are exactly "shared\r". That text has been read once when the second
  // message asks for it, so the reader has to go back in the text file instead of reading on.
  messages[1].textOffset = 0;
  messages[1].textLength = 7;
  messages[2].textOffset = 1000000;
  JamBase base(write(messages));
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));
  char line[81];
  ASSERT_GE(base.readTextLine(line, 80), 0);  // the rest is abandoned
  // Fetching a message drops what is left of the one before, so a caller need not read a text to
  // its end.
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_EQ(std::vector<std::string>{"shared"}, allLines(base));
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_EQ(std::vector<std::string>{}, allLines(base));
}

TEST_F(JamBaseTest, PathNamesTheAreaWithOrWithoutExtension) {
  // The same contents are written under each pair of names; what changes is how the path given to
  // the reader differs from the files in its extension or its case.
  JamArea area = jamArea({{"a", "b", "c", 0, "text\r"}});
  struct Case {
    const char* files;  // stem of the three files
    const char* path;   // given to the reader
  } cases[] = {
      {"area", "area"},         {"area", "area.jhr"},         {"area", "area.JDX"},
      {"fido.sqd", "fido.sqd"}, {"fido.sysop", "fido.sysop"}, {"fido.sysop", "fido.sysop.jHr"},
      {"AREA", "area"},         {"AREA", "AREA.JHR"},         {"Area", "aREA.jdt"},
      {"area", "AREA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.files) + " opened as " + c.path);
    TempDir dir;
    // Among these stems just "AREA" has a capital R in second place, so it alone gets upper-case
    // extensions. "Area" gets lower-case ones and is opened as "aREA.jdt", where both stem and
    // extension have to be matched without regard to case.
    bool upper = c.files[1] == 'R';
    dir.writeFile(std::string(c.files) + (upper ? ".JHR" : ".jhr"), area.header);
    dir.writeFile(std::string(c.files) + (upper ? ".JDT" : ".jdt"), area.text);
    dir.writeFile(std::string(c.files) + (upper ? ".JDX" : ".jdx"), area.index);
    JamBase base(dir.path() + "/" + c.path);
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_STREQ("a", info.fromName);
    EXPECT_EQ(std::vector<std::string>{"text"}, allLines(base));
  }
}

TEST_F(JamBaseTest, MissingFiles) {
  JamArea area = jamArea({{"a", "b", "c", 0, "text\r"}, {"d", "e", "f", 0, "more\r"}});
  MessageInfo info;
  {
    SCOPED_TRACE("no text file: messages without text");
    TempDir dir;
    dir.writeFile("area.jhr", area.header);
    dir.writeFile("area.jdx", area.index);
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_STREQ("a", info.fromName);
    EXPECT_EQ(std::vector<std::string>{}, allLines(base));
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(0, base.nextMessage(info));
  }
  {
    SCOPED_TRACE("text file is a directory: read as missing");
    TempDir dir;
    dir.writeFile("area.jhr", area.header);
    dir.writeFile("area.jdx", area.index);
    // A directory can be opened for reading on Linux, so the reader has to tell it from a file;
    // here that costs the text, while for the index below it keeps the area from opening.
    dir.makeDirectory("area.jdt");
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(std::vector<std::string>{}, allLines(base));
  }
  // These two files are needed: one lists the messages, the other describes them. Without either,
  // open fails at once and not at the first message.
  for (const char* missing : {"area.jhr", "area.jdx"}) {
    SCOPED_TRACE(std::string("without ") + missing);
    TempDir dir;
    writeJamArea(dir.path(), "area", area);
    ASSERT_EQ(0, unlink((dir.path() + "/" + missing).c_str()));
    JamBase base(dir.path() + "/area");
    EXPECT_EQ(-1, base.open());
  }
  {
    SCOPED_TRACE("index file is a directory");
    TempDir dir;
    writeJamArea(dir.path(), "area", area);
    ASSERT_EQ(0, unlink((dir.path() + "/area.jdx").c_str()));
    dir.makeDirectory("area.jdx");
    JamBase base(dir.path() + "/area");
    EXPECT_EQ(-1, base.open());
  }
  {
    SCOPED_TRACE("no files at all");
    TempDir dir;
    JamBase base(dir.path() + "/nothing");
    EXPECT_EQ(-1, base.open());
  }
  {
    SCOPED_TRACE("empty files: an empty area");
    TempDir dir;
    // Files that exist but are empty open well and give the end at the first call, unlike missing
    // ones, which make open fail.
    for (const char* name : {"area.jhr", "area.jdt", "area.jdx"}) dir.writeFile(name, "");
    JamBase base(dir.path() + "/area");
    EXPECT_EQ(1, base.open());
    EXPECT_EQ(0, base.nextMessage(info));
  }
}

TEST_F(JamBaseTest, DamagedHeaderAndIndexFiles) {
  JamArea area = jamArea({{"one", "b", "c", 0, "text\r"}, {"two", "e", "f", 0, "more\r"}});
  uint32_t second = area.headerOffsets[1];
  // Cut the header file at every size inside the second header: the first
  // message always comes whole; the second needs its 76-byte fixed part.
  for (std::size_t cut = second; cut <= area.header.size(); ++cut) {
    SCOPED_TRACE("header file cut to " + std::to_string(cut));
    TempDir dir;
    dir.writeFile("area.jhr", area.header.substr(0, cut));
    dir.writeFile("area.jdt", area.text);
    dir.writeFile("area.jdx", area.index);
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_STREQ("one", info.fromName);
    // Below 76 bytes the walk ends and the structure is clear, with nothing of the partly read
    // header in it. From 76 on the message counts even if its subfields are cut. Its text lies in
    // another file and is complete, while the names may be short and are not checked.
    if (cut < second + 76) {
      EXPECT_EQ(0, base.nextMessage(info));
      EXPECT_TRUE(isAllZero(info));
    } else {
      ASSERT_EQ(1, base.nextMessage(info));
      EXPECT_EQ(std::vector<std::string>{"more"}, allLines(base));
      EXPECT_EQ(0, base.nextMessage(info));
    }
  }
  {
    SCOPED_TRACE("index cut inside its second record");
    TempDir dir;
    writeJamArea(dir.path(), "area", area);
    // Index records take 8 bytes, so 15 leave the second one a single byte short, and it must not
    // be used.
    dir.writeFile("area.jdx", area.index.substr(0, 15));
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(0, base.nextMessage(info));
  }
  {
    SCOPED_TRACE("header offset past the end ends the walk");
    std::vector<JamMessage> messages = {
        {"one", "b", "c", 0, ""}, {"two", "e", "f", 0, ""}, {"three", "e", "f", 0, ""}};
    // Just the offset is set to this value. Unlike the records marked with deletedIndex, this one
    // is not passed over: the walk ends here and "three" is not delivered, though its own record
    // and header are good.
    messages[1].headerOffset = 0xFFFFFFFFu;
    TempDir dir;
    writeJamArea(dir.path(), "area", jamArea(messages));
    JamBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(0, base.nextMessage(info));
  }
}

}  // namespace
}  // namespace arvelt
