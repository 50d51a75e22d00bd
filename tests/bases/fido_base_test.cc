// The *.MSG directory reader: headers, text lines, listing rules.

#include "bases/fido_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fido_writer.h"
#include "support/temp_dir.h"
#include "support/text_reading.h"

namespace arvelt {
namespace {

using testing::FidoMessage;
using testing::fidoMessageBytes;
using testing::TempDir;

using testing::allLines;

TEST(FidoBaseTest, ReadsHeaderAndSplitsText) {
  TempDir dir;
  // The text mixes a bare CR with a CR LF pair, to show which of the two characters ends a line.
  dir.writeFile("1.MSG", fidoMessageBytes({"John Doe", "All", "Hello", "03 Jun 96  00:24:24",
                                           "\x01MSGID: 1:2/3 4\rLine one\r\nLine two\r"}));
  FidoBase base(dir.path());
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("John Doe", info.fromName);
  EXPECT_STREQ("All", info.toName);
  EXPECT_STREQ("Hello", info.subject);
  EXPECT_STREQ("", info.areaTag);
  EXPECT_EQ(3, info.writtenTime.tm_mday);
  // The date text names no weekday, so the reader has to work it out: 3 June 1996 was a Monday,
  // day 1 in std::tm.
  EXPECT_EQ(1, info.writtenTime.tm_wday);
  EXPECT_EQ(0, info.receivedTime.tm_mday);
  // The size stays 0 although the message has text, so callers cannot use it to tell whether there
  // are lines to read.
  EXPECT_EQ(0, info.textSize);
  // CR ends a line and is dropped, while the LF behind it stays as the first character of the next
  // line. The CR at the very end adds no empty line.
  EXPECT_EQ((std::vector<std::string>{"\x01MSGID: 1:2/3 4", "Line one", "\nLine two"}),
            allLines(base));
  EXPECT_EQ(0, base.nextMessage(info));
  // The last message's fields stay after the end.
  EXPECT_STREQ("John Doe", info.fromName);
}

TEST(FidoBaseTest, LineSplittingRules) {
  // A line is cut after 80 characters, before the reader looks for a CR: 80 characters and a CR
  // give a full line and then an empty one. In the last case 510 characters make six lines of 80
  // and one of 30, and "next" begins at offset 511, so it runs over the 512-byte boundary.
  struct Case {
    const char* name;
    // A text with a NUL inside needs its length given (15), or the string would end at the NUL.
    // The literal after \x8D is split because the 'b' would otherwise be read as another hex
    // digit.
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"exactly 80 then CR", std::string(80, 'a') + "\r", {std::string(80, 'a'), ""}},
      {"200 in pieces",
       std::string(200, 'b'),
       {std::string(80, 'b'), std::string(80, 'b'), std::string(40, 'b')}},
      {"empty line is not the end", "x\r\ry\r", {"x", "", "y"}},
      {"NUL ends the text", std::string("one\rtw\0o\rthree\r", 15), {"one", "tw"}},
      {"soft CR and LF stay",
       "a\x8D"
       "b\nc",
       {"a\x8D"
        "b\nc"}},
      {"no text", "", {}},
      {"across a 512-byte block",
       std::string(510, 'c') + "\rnext",
       {std::string(80, 'c'), std::string(80, 'c'), std::string(80, 'c'), std::string(80, 'c'),
        std::string(80, 'c'), std::string(80, 'c'), std::string(30, 'c'), "next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.writeFile("1.msg", fidoMessageBytes({"a", "b", "c", "", c.text}));
    // The path ends in a slash here and has none in the other tests; both forms must open.
    FidoBase base(dir.path() + "/");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.lines, allLines(base));
  }
}

TEST(FidoBaseTest, FullFieldsWithoutNulKeepAllTheirCharacters) {
  TempDir dir;
  // These lengths fill the header's fields to the last byte, leaving no NUL in them. The reader
  // must stop at the field's width and add the NUL itself, or a name would run on into the next
  // field.
  std::string from(36, 'F'), to(36, 'T'), subject(72, 'S');
  dir.writeFile("2.MSG", fidoMessageBytes({from, to, subject, "bad date", ""}));
  FidoBase base(dir.path());
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_EQ(from, info.fromName);
  EXPECT_EQ(to, info.toName);
  EXPECT_EQ(subject, info.subject);
  // A date text not 19 characters long leaves the time all zero.
  EXPECT_EQ(0, info.writtenTime.tm_year);
  // Day 0 does not occur in a real date, so it tells a missing time from a valid one.
  EXPECT_EQ(0, info.writtenTime.tm_mday);
}

TEST(FidoBaseTest, ShortFilesAndUnreadableEntries) {
  TempDir dir;
  std::string header = fidoMessageBytes({"a", "b", "c", "", ""});
  // 164 bytes are the least that count as a message; the same header cut to 163 is passed over
  // further down.
  dir.writeFile("1.MSG", header.substr(0, 164));
  FidoBase base(dir.path());
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));  // 164 bytes: a message without text
  char line[81];
  // The end of the text is a negative result, which keeps it apart from an empty line.
  EXPECT_LT(base.readTextLine(line, 80), 0);
  EXPECT_EQ(0, base.nextMessage(info));

  TempDir shortDir;
  shortDir.writeFile("1.MSG", header.substr(0, 163));
  FidoBase shortBase(shortDir.path());
  // open() goes by the names in the directory, so it succeeds even though the only file is too
  // short; that shows when nextMessage() reads it and finds no message.
  ASSERT_EQ(1, shortBase.open());
  EXPECT_EQ(0, shortBase.nextMessage(info));

  TempDir withDirectory;
  withDirectory.makeDirectory("SUB.MSG");
  FidoBase directoryBase(withDirectory.path());
  ASSERT_EQ(1, directoryBase.open());
  EXPECT_EQ(0, directoryBase.nextMessage(info));  // a directory is never read as a message
}

TEST(FidoBaseTest, OpenFailsWithoutMessageFiles) {
  TempDir empty;
  empty.writeFile("readme.txt", "x");
  // A file named just "MSG" has no dot and so does not match. A directory without matching files
  // and one that does not exist both give -1.
  empty.writeFile("MSG", "x");
  FidoBase base(empty.path());
  EXPECT_EQ(-1, base.open());
  FidoBase missing(empty.path() + "/nowhere");
  EXPECT_EQ(-1, missing.open());
}

TEST(FidoBaseTest, WalksEveryMatchingFileWhateverItsName) {
  TempDir dir;
  // The extension matches in upper, lower or mixed case, and what stands before the dot need not
  // be a number and may even be empty.
  for (const char* name : {"1.MSG", "10.msg", "2.Msg", "hello.MSG", ".msg"}) {
    dir.writeFile(name, fidoMessageBytes({name, "b", "c", "", ""}));
  }
  dir.writeFile("notes.txt", "x");
  FidoBase base(dir.path());
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  // Only the number of messages is checked, not their order: five files match and notes.txt does
  // not.
  int count = 0;
  while (base.nextMessage(info) == 1) ++count;
  EXPECT_EQ(5, count);
}

}  // namespace
}  // namespace arvelt
