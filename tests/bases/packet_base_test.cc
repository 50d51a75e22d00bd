/*
 * Writes FidoNet packets into a temporary directory and checks what PacketBase reads back: header
 * fields, the area tag, text lines and the damage it reports. A walk is open(), then nextMessage()
 * for as long as it returns 1, with a message's text read before the next call; damage() asked
 * afterwards tells a whole packet from a broken one. The last test takes two readers through one
 * file in step, so that reading by line and measuring through the buffer can be compared message
 * by message.
 */
#include "bases/packet_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/text_measure.h"
#include "support/packet_writer.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Takes what is left of the current message's text. Only a negative return ends the loop, so an
// empty line is kept as "" and not mistaken for the end. The buffer holds 80 characters and the
// NUL.
std::vector<std::string> textLines(MessageBase& base) {
  std::vector<std::string> lines;
  char line[81];
  while (base.readTextLine(line, 80) >= 0) lines.push_back(line);
  return lines;
}

// Reads every message of the packet |bytes|; returns the damage reported
// (empty for a whole packet) and the messages' senders.
std::string walkPacket(const std::string& bytes, std::vector<std::string>* senders = nullptr) {
  TempDir dir;
  PacketBase base(dir.writeFile("in.pkt", bytes));
  // The prefix sets a packet refused at open() apart from damage met later in the walk.
  if (base.open() == -1) return "open: " + base.damage();
  MessageInfo info;
  // Any return but 1 ends the loop, so the return value alone does not say whether the packet was
  // whole; damage() does.
  while (base.nextMessage(info) == 1) {
    if (senders != nullptr) senders->push_back(info.fromName);
    textLines(base);
  }
  return base.damage();
}

TEST(PacketBaseTest, ReadsEchomailAndNetmail) {
  TempDir dir;
  std::string path = dir.writeFile(
      "in.pkt", packetBytes({{"Anna Berg", "All", "Hello", "28 Dec 24  09:15:00",
                              "AREA: TOSSER.TEST \r\x01MSGID: 2:201/100 1\rHello\r > quote\r"},
                             {"Bo Ek", "Sysop", "Netmail", "01 Jan 25  23:59:59", "Hi\rBye"}}));
  PacketBase base(path);
  ASSERT_EQ(1, base.open());
  MessageInfo info;
  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("TOSSER.TEST", info.areaTag);
  EXPECT_STREQ("Anna Berg", info.fromName);
  EXPECT_STREQ("All", info.toName);
  EXPECT_STREQ("Hello", info.subject);
  // The two-digit year 24 is read as 2024, which struct tm counts from 1900 as 124; months count
  // from 0, so December is 11. The packet gives no weekday: 6, a Saturday, has to be worked out
  // from the date.
  EXPECT_EQ(124, info.writtenTime.tm_year);
  EXPECT_EQ(11, info.writtenTime.tm_mon);
  EXPECT_EQ(28, info.writtenTime.tm_mday);
  EXPECT_EQ(9, info.writtenTime.tm_hour);
  EXPECT_EQ(6, info.writtenTime.tm_wday);
  // The AREA line is the tosser's, not text.
  EXPECT_EQ((std::vector<std::string>{"\x01MSGID: 2:201/100 1", "Hello", " > quote"}),
            textLines(base));

  ASSERT_EQ(1, base.nextMessage(info));
  EXPECT_STREQ("NETMAIL", info.areaTag);
  EXPECT_STREQ("Bo Ek", info.fromName);
  EXPECT_EQ(125, info.writtenTime.tm_year);
  // Measured as the walk measures it, through the reader's buffer.
  TextMeasure measure = measureMessageText(base, std::nullopt);
  // "Hi" and "Bye" make 2 + 3 bytes; the CR between them is not counted, and the last line counts
  // without a CR of its own.
  EXPECT_EQ(5u, measure.writtenBytes);
  EXPECT_EQ(0u, measure.quotedBytes);
  EXPECT_EQ(0, base.nextMessage(info));
  EXPECT_EQ("", base.damage());
}

// The first line names the area only if it starts with upper-case "AREA:" and ends in a CR.
// Otherwise it stays in the text and the tag is NETMAIL. An empty tag gives NETMAIL too, but there
// the line is still taken out of the text.
TEST(PacketBaseTest, AreaLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string tag;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"blanks around the tag", "AREA:\t FIDO.TEST  \rHi\r", "FIDO.TEST", {"Hi"}},
      {"empty tag", "AREA:\rHi\r", "NETMAIL", {"Hi"}},
      {"lower case is text", "area:FIDO.TEST\rHi\r", "NETMAIL", {"area:FIDO.TEST", "Hi"}},
      {"no line end is text", "AREA:FIDO.TEST", "NETMAIL", {"AREA:FIDO.TEST"}},
      {"long tag cut to 80", "AREA:" + std::string(90, 'T') + "\r", std::string(80, 'T'), {}},
      {"empty text", "", "NETMAIL", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PacketBase base(dir.writeFile("in.pkt", packetBytes({{"A", "B", "S", "", c.text}})));
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    EXPECT_EQ(c.tag, info.areaTag);
    EXPECT_EQ(c.lines, textLines(base));
    EXPECT_EQ(0, base.nextMessage(info));
    EXPECT_EQ("", base.damage());
  }
}

TEST(PacketBaseTest, HeaderMustGiveVersionTwo) {
  // The two NULs are the zero word that closes a packet; packedMessage gives one message alone,
  // and the header is put in front in each check below.
  std::string message = packedMessage({"A", "B", "S", "", "Hi\r"}) + std::string(2, '\0');
  EXPECT_EQ("", walkPacket(packetHeader(false) + message));
  EXPECT_EQ("", walkPacket(packetHeader(true) + message));
  EXPECT_NE(std::string::npos, walkPacket(packetHeader(false, 3) + message).find("version 3"));
  // A packet header is 58 bytes, so 57 must already fail at open().
  EXPECT_NE(std::string::npos, walkPacket(packetHeader().substr(0, 57)).find("open: "));
}

TEST(PacketBaseTest, DamageIsReportedAfterTheMessagesBefore) {
  PacketMessage good{"Good", "B", "S", "", "Hi\r"};
  std::string whole = packetBytes({good, good});
  struct Case {
    const char* name;
    std::string bytes;
    const char* said;
    // Counts the messages whose header was read, so one with damaged text is included: cutting 3
    // bytes off takes the closing word and the NUL of the second text, yet both senders are seen.
    std::size_t messagesBefore;
  };
  PacketMessage badType = good;
  badType.type = 3;
  PacketMessage longName = good;
  // 36 characters fill the name field and leave no room for its NUL; 35 is the longest name that
  // fits, as 71 is for the subject's 72 bytes.
  longName.from = std::string(36, 'N');
  PacketMessage longSubject = good;
  longSubject.subject = std::string(72, 'S');
  const std::vector<Case> cases = {
      {"message type 3", packetBytes({good, badType}), "message type 3", 1},
      {"sender without NUL in 36 bytes", packetBytes({good, longName}), "the sender's name", 1},
      {"subject without NUL in 72 bytes", packetBytes({good, longSubject}), "the subject", 1},
      {"no closing zero word", whole.substr(0, whole.size() - 2), "closing zero word", 2},
      {"half a zero word", whole.substr(0, whole.size() - 1), "closing zero word", 2},
      {"text without its NUL", whole.substr(0, whole.size() - 3), "text of message 2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> senders;
    std::string damage = walkPacket(c.bytes, &senders);
    EXPECT_NE(std::string::npos, damage.find(c.said)) << damage;
    EXPECT_EQ(std::vector<std::string>(c.messagesBefore, "Good"), senders);
  }
  // The longest texts that fit their fields are whole.
  PacketMessage longest{std::string(35, 'F'), std::string(35, 'T'), std::string(71, 'S'), "", ""};
  std::vector<std::string> senders;
  EXPECT_EQ("", walkPacket(packetBytes({longest}), &senders));
  EXPECT_EQ(std::vector<std::string>{std::string(35, 'F')}, senders);
}

// Every packet cut short is damaged, wherever the cut falls.
TEST(PacketBaseTest, EveryTruncationIsDamage) {
  std::string whole = packetBytes({{"Anna", "Bo", "Subject", "", "AREA:X\rHello\r\x01K\r"},
                                   {"Carl", "Dora", "Re: Subject", "", "> Hello\rYes\r"}});
  // The uncut packet has to pass first, or the loop would prove nothing about the cuts.
  ASSERT_EQ("", walkPacket(whole));
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_NE("", walkPacket(whole.substr(0, size)));
  }
}

// The pieces of at most 80 characters that |text| (CR-ended lines, no
// NUL) is read in.
std::vector<std::string> piecesOf(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    bool endedByCr = end != std::string::npos;
    std::string line = text.substr(start, endedByCr ? end - start : std::string::npos);
    std::size_t at = 0;
    // Leaves fewer than 80 characters behind, possibly none.
    for (; line.size() - at >= 80; at += 80) pieces.push_back(line.substr(at, 80));
    // A CR always closes a piece, even an empty one: 80 characters and a CR give the 80 and then
    // "", while 80 characters at the end of the text give one piece only.
    if (endedByCr || at < line.size()) pieces.push_back(line.substr(at));
    start = endedByCr ? end + 1 : text.size();
  }
  return pieces;
}

// Texts far longer than the reader's buffer give their lines, and measure
// the same through the buffer as line by line, where a line straddles the
// buffer's end too.
TEST(PacketBaseTest, LinesAndMeasureAcrossTheReadersBuffer) {
  std::vector<PacketMessage> messages;
  std::vector<std::vector<std::string>> expectedLines;
  std::string line = "A line of ordinary text, neither quote nor kludge, some 70 bytes long";
  for (int i = 0; i < 600; ++i) {
    std::string text = "AREA:BIG\r";
    for (int j = 0; j < 1 + i % 13; ++j) text += (j % 3 == 1 ? " > " : "") + line + "\r";
    // An unended last line of 0 to 199 letters makes the message sizes differ, so that lines meet
    // the buffer's end at different places. At 199 it is read as pieces of 80, 80 and 39.
    for (int j = 0; j < i % 200; ++j) text += static_cast<char>('a' + (i + j) % 26);
    messages.push_back({"From", "To", "Subject", "", text});
    expectedLines.push_back(piecesOf(text.substr(9)));  // behind the AREA line
  }
  TempDir dir;
  std::string path = dir.writeFile("in.pkt", packetBytes(messages));
  // Reading a text uses it up, so measuring and reading by line each need a reader of their own.
  PacketBase measured(path);
  PacketBase byLine(path);
  ASSERT_EQ(1, measured.open());
  ASSERT_EQ(1, byLine.open());
  MessageInfo info;
  int count = 0;
  while (measured.nextMessage(info) == 1) {
    ASSERT_EQ(1, byLine.nextMessage(info));
    std::vector<std::string> lines = textLines(byLine);
    ASSERT_EQ(expectedLines[static_cast<std::size_t>(count)], lines) << "message " << count;
    TextMeasure expected;
    for (const std::string& l : lines) measureTextLine(l, std::nullopt, expected);
    TextMeasure got = measureMessageText(measured, std::nullopt);
    ASSERT_EQ(expected.writtenBytes, got.writtenBytes) << "message " << count;
    ASSERT_EQ(expected.quotedBytes, got.quotedBytes) << "message " << count;
    ++count;
  }
  // Without this count, a walk that stopped early would pass, as the loop checks only the messages
  // it reaches.
  EXPECT_EQ(600, count);
  EXPECT_EQ("", measured.damage());
}

}  // namespace
}  // namespace arvelt::testing
