// The measure of a line: quotes, written text, skipped lines and count
// hits. The measure of an author's text, taken where the lines lie in the
// reader's buffer, is the measure of the pieces readTextLine stores: over
// random texts dense with line ends, NULs, kludges, quotes and count hits,
// lines around the piece size, texts that cross the end of the file's
// buffer or of a Hudson text block, texts of single message files, and
// Squish control information of any shape and stored length.

#include "measure/text_measure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "support/fido_writer.h"
#include "support/hudson_writer.h"
#include "support/jam_writer.h"
#include "support/squish_writer.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

// A text of about |bytes| bytes made of lines of every kind.
std::string randomText(std::mt19937& random, std::size_t bytes, bool withNuls) {
  static const char* const STARTS[] = {"",   ">", " > ", "       >", "\x01PID: x", "SEEN-BY: 1/2",
                                       "aa", "x"};
  std::string text;
  while (text.size() < bytes) {
    std::string line = STARTS[random() % 8];
    int length = static_cast<int>(random() % 4 == 0 ? 75 + random() % 12 : random() % 170);
    while (static_cast<int>(line.size()) < length) {
      int pick = static_cast<int>(random() % 40);
      line += pick == 0 && withNuls ? '\0' : pick < 6 ? 'a' : pick == 7 ? '>' : 'q';
    }
    text += line;
    if (random() % 16 != 0) text += '\r';
  }
  return text;
}

// Control information of kludges about the piece size, some of them with
// a CR, a NUL or a ^A of their own, or two ^As in a row.
std::string randomControl(std::mt19937& random) {
  std::string control;
  for (int kludges = static_cast<int>(random() % 5); kludges > 0; --kludges) {
    control += '\x01';
    int length = static_cast<int>(random() % 3 == 0 ? 76 + random() % 8 : random() % 170);
    for (int i = 0; i < length; ++i) {
      int pick = static_cast<int>(random() % 60);
      control += pick == 0 ? '\r' : pick == 1 ? '\0' : pick == 2 ? '\x01' : pick < 6 ? '>' : 'k';
    }
  }
  return control;
}

// The measure of the pieces of |base|'s current text as readTextLine
// stores them, each up to its first NUL.
TextMeasure measureOfStoredLines(MessageBase& base, const CountText& countText) {
  TextMeasure measure;
  char buffer[128];
  for (int call = 0; call < 100000; ++call) {
    std::memset(buffer, 'X', sizeof(buffer));
    int stored = base.readTextLine(buffer, 80);
    if (stored < 0) break;
    measure.bytesRead += stored + 1;
    measureTextLine(std::string_view(buffer, std::strlen(buffer)), countText, measure);
  }
  return measure;
}

// Measures |messages| messages both ways; their texts together come to at
// least |minimumTotal| bytes.
void expectSameMeasures(MessageBase& measured, MessageBase& stored, int messages,
                        int64_t minimumTotal = 512 * 1024) {
  const CountText countText = "aa";
  ASSERT_EQ(1, measured.open());
  ASSERT_EQ(1, stored.open());
  MessageInfo measuredInfo;
  MessageInfo info;
  int64_t total = 0;
  for (int i = 0; i < messages; ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    ASSERT_EQ(1, measured.nextMessage(measuredInfo));
    ASSERT_EQ(1, stored.nextMessage(info));
    TextMeasure got = measureMessageText(measured, countText);
    TextMeasure expected = measureOfStoredLines(stored, countText);
    total += expected.bytesRead;
    EXPECT_EQ(expected.writtenBytes, got.writtenBytes);
    EXPECT_EQ(expected.quotedBytes, got.quotedBytes);
    EXPECT_EQ(expected.countHits, got.countHits);
    EXPECT_EQ(expected.bytesRead, got.bytesRead);
  }
  // By default well past the file buffer's end: texts crossed it.
  EXPECT_GE(total, minimumTotal);
}

TEST(TextMeasureTest, LinesAreQuotesWrittenTextOrSkipped) {
  const CountText countText = "aa";
  struct Case {
    const char* line;
    uint32_t written, quoted, hits;
  } cases[] = {
      {">quoted", 0, 7, 0},
      {"      > six blanks", 0, 18, 0},
      {"       > seven blanks", 21, 0, 0},
      {"plain aaaa", 10, 0, 3},
      {"AAAA", 4, 0, 0},
      {"\x01MSGID: 1:2/3 aaaa", 0, 0, 0},
      {"SEEN-BY: 1/2 aa", 0, 0, 0},
      {"SEEN-BY:", 0, 0, 0},
      {"SEEN-BY", 7, 0, 0},
      {"SEEN-BY;", 8, 0, 0},
      {"Seen-by: 1/2", 12, 0, 0},
      {"\n\x01PID: x", 8, 0, 0},
      {"", 0, 0, 0},
      // The first seven characters, of lines shorter and longer than eight.
      {">", 0, 1, 0},
      {"abcdef>", 0, 7, 0},
      {"abcdef>x", 0, 8, 0},
      {"abcdefg>", 8, 0, 0},
      {"abcdefg>>>>", 11, 0, 0},
      // Bytes a '>' away by one bit or by one, on both sides of the seventh.
      {"\xbe\xbe\xbe\xbe\xbe\xbe\xbe>", 8, 0, 0},
      {"=?=?=?=>", 8, 0, 0},
      {"\xff\xff\xff\xff\xff\xff>\xff", 0, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TextMeasure measure;
    measureTextLine(c.line, countText, measure);
    EXPECT_EQ(c.written, measure.writtenBytes);
    EXPECT_EQ(c.quoted, measure.quotedBytes);
    EXPECT_EQ(c.hits, measure.countHits);
  }
}

// Enough text that a good many messages cross the end of the 256 KiB
// buffer of the text file.
constexpr int MESSAGES = 700;

TEST(TextMeasureTest, SquishTextsInPlaceMeasureAsTheirStoredLines) {
  std::mt19937 random(3);
  std::vector<testing::SquishMessage> messages;
  for (int i = 0; i < MESSAGES; ++i) {
    testing::SquishMessage message{"From", "To", "Subject", "03 Jun 96  00:24:24", "", ""};
    message.control = random() % 2 ? std::string("\x01MSGID: 1:2/3 4\x01PID: x", 23) : "";
    if (random() % 2 == 0) message.control = randomControl(random);
    if (random() % 2 == 0) message.control += '\0';
    // Control lengths that end inside a kludge or run on into the text,
    // and one so large it reads as negative.
    switch (random() % 8) {
      case 0:
        message.controlLength = static_cast<uint32_t>(random() % (message.control.size() + 3));
        break;
      case 1:
        message.controlLength = static_cast<uint32_t>(message.control.size() + random() % 200);
        break;
      case 2:
        message.controlLength = 0xFFFFFFF0u;
        break;
      case 3:
      case 4:
        // The NUL behind the kludges, not counted in the length: the
        // layout tossers write.
        if (!message.control.empty() && message.control.back() == '\0') {
          message.controlLength = static_cast<uint32_t>(message.control.size() - 1);
        }
        break;
    }
    // Texts closed by their NUL, and some run on into the next frame.
    message.text = randomText(random, random() % 2000, false);
    if (random() % 8 != 0) message.text += '\0';
    messages.push_back(message);
  }
  testing::TempDir dir;
  testing::writeSquishArea(dir.path(), "area", testing::squishArea(messages));
  SquishBase measured(dir.path() + "/area"), stored(dir.path() + "/area");
  expectSameMeasures(measured, stored, MESSAGES);
}

TEST(TextMeasureTest, JamTextsInPlaceMeasureAsTheirStoredLines) {
  std::mt19937 random(4);
  std::vector<testing::JamMessage> messages;
  for (int i = 0; i < MESSAGES; ++i) {
    testing::JamMessage message{"From", "To", "Subject", 820000000u,
                                randomText(random, random() % 2000, random() % 4 == 0)};
    // Text lengths short of the stored text, and past it into the next.
    if (random() % 6 == 0) {
      message.textLength = static_cast<uint32_t>(message.text.size() * (random() % 4) / 2);
    }
    messages.push_back(message);
  }
  testing::TempDir dir;
  testing::writeJamArea(dir.path(), "area", testing::jamArea(messages));
  JamBase measured(dir.path() + "/area"), stored(dir.path() + "/area");
  expectSameMeasures(measured, stored, MESSAGES);
}

TEST(TextMeasureTest, HudsonTextsInPlaceMeasureAsTheirStoredLines) {
  std::mt19937 random(5);
  std::vector<testing::HudsonMessage> messages;
  for (int i = 0; i < MESSAGES; ++i) {
    testing::HudsonMessage message;
    message.from = "From";
    message.to = "All";
    message.subject = "Subject";
    // Lines across the ends of the 255-byte blocks; a NUL ends a text
    // early, and a text that fills its last block runs on into the next.
    message.text = randomText(random, random() % 2000, random() % 4 == 0);
    if (random() % 8 == 0) message.text.resize(255 * (1 + random() % 3));
    // Some longer than the blocks the reader joins at a time.
    if (random() % 40 == 0) message.text = randomText(random, 16000 + random() % 20000, false);
    messages.push_back(message);
  }
  // Headers whose count of text blocks (2 bytes at offset 10) is wrong:
  // none, short of the text, far past it.
  testing::HudsonArea area = testing::hudsonArea(messages);
  for (std::size_t at = 10; at < area.header.size(); at += 187) {
    unsigned pick = random() % 8;
    if (pick > 3) continue;
    unsigned count =
        static_cast<uint8_t>(area.header[at]) | static_cast<uint8_t>(area.header[at + 1]) << 8;
    unsigned wrong[] = {0, count > 0 ? count - 1 : 0, count + 2, 0xFFFF};
    area.header[at] = static_cast<char>(wrong[pick] & 0xFF);
    area.header[at + 1] = static_cast<char>(wrong[pick] >> 8);
  }
  testing::TempDir dir;
  testing::writeHudsonArea(dir.path(), area);
  HudsonBase measured(dir.path(), 1), stored(dir.path(), 1);
  expectSameMeasures(measured, stored, MESSAGES);
}

// A text without its NUL runs to the end of the file, which may cut a
// block anywhere, its length byte included.
TEST(TextMeasureTest, HudsonTextsCutByTheFilesEndMeasureAsTheirStoredLines) {
  std::mt19937 random(7);
  testing::HudsonMessage message;
  message.from = "From";
  message.to = "All";
  message.subject = "Subject";
  message.text = randomText(random, 1200, false);
  testing::HudsonArea area = testing::hudsonArea({message});
  for (std::size_t cut = 0; cut <= area.text.size(); ++cut) {
    if (cut % 256 > 2 && cut % 256 != 128 && cut % 256 != 255) continue;
    SCOPED_TRACE("text cut at " + std::to_string(cut));
    testing::TempDir dir;
    testing::HudsonArea damaged = area;
    damaged.text.resize(cut);
    testing::writeHudsonArea(dir.path(), damaged);
    HudsonBase measured(dir.path(), 1), stored(dir.path(), 1);
    expectSameMeasures(measured, stored, 1, cut > 1 ? 1 : 0);
  }
}

TEST(TextMeasureTest, FidoTextsInPlaceMeasureAsTheirStoredLines) {
  std::mt19937 random(6);
  testing::TempDir dir;
  constexpr int FILES = 200;
  for (int i = 0; i < FILES; ++i) {
    // Texts closed by a NUL or by the file's end, and a few longer than
    // the file's buffer.
    std::size_t bytes = i % 50 == 7 ? 300000 + random() % 1000 : random() % 2000;
    testing::FidoMessage message{"From", "All", "Subject", "03 Jun 96  00:24:24",
                                 randomText(random, bytes, random() % 4 == 0)};
    if (random() % 2 == 0) message.text += '\0';
    testing::writeFidoMessage(dir.path(), std::to_string(i + 1) + ".msg", message);
  }
  FidoBase measured(dir.path()), stored(dir.path());
  expectSameMeasures(measured, stored, FILES);
}

// The count string's hits in one line, against a plain search at every
// start: overlapping hits, hits at either end of the line and across
// every sixteen starts, strings longer than the line.
uint32_t hitsOfPlainSearch(std::string_view line, std::string_view wanted) {
  uint32_t hits = 0;
  for (std::size_t start = 0; start + wanted.size() <= line.size(); ++start) {
    if (line.substr(start, wanted.size()) == wanted) ++hits;
  }
  return hits;
}

uint32_t countedHits(const std::string& line, const std::string& wanted) {
  TextMeasure measure;
  measureTextLine(line, wanted, measure);
  return measure.countHits;
}

TEST(TextMeasureTest, CountStringHitsInALine) {
  struct Case {
    std::string line;
    std::string wanted;
    uint32_t hits;
  };
  const std::string pad(14, 'x');
  const Case cases[] = {
      {"aaaa", "aa", 3},
      {"modem", "modem", 1},
      {"mode", "modem", 0},
      {"", "m", 0},
      {"modem" + std::string(70, 'x') + "modem", "modem", 2},
      {pad + "modem" + pad + "modem" + pad, "modem", 2},
      {pad + "mxxxm" + pad + "modxm", "modem", 0},
      {std::string(80, 'a'), "a", 80},
      {std::string(80, 'a'), std::string(20, 'a'), 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.wanted);
    EXPECT_EQ(c.hits, countedHits(c.line, c.wanted));
  }
  std::mt19937 random(8);
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 100, 'a');
    for (char& byte : line) byte = random() % 3 == 0 ? 'b' : 'a';
    std::string wanted(1 + random() % 20, 'a');
    for (char& byte : wanted) byte = random() % 5 == 0 ? 'b' : 'a';
    SCOPED_TRACE(line + " / " + wanted);
    ASSERT_EQ(hitsOfPlainSearch(line, wanted), countedHits(line, wanted));
  }
}

}  // namespace
}  // namespace arvelt
