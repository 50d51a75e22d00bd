// The block measure of a buffered text against the text split into its
// pieces byte by byte and each piece measured alone: hostile texts of every shape (line ends, NULs,
// kludges, SEEN-BY, quotes at and past the seventh byte, lines about the piece size, special bytes
// on either side of a block's end), cut anywhere, as a reader's buffer cuts them, with and without
// a count string. Where the processor does not run the block measure, there is nothing to test.

#include "measure/text_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "measure/text_measure.h"

namespace arvelt {
namespace {

// The pieces a long line comes in.
constexpr std::size_t PIECE_SIZE = 80;

struct BlocksResult {
  TextMeasure measure;
  int64_t taken = 0;
  bool ended = false;
};

void measureReferencePiece(std::string_view piece, const CountText& countText,
                           TextMeasure& measure) {
  measure.bytesRead += static_cast<int64_t>(piece.size()) + 1;
  measureTextLine(piece.substr(0, piece.find('\0')), countText, measure);
}

void measureReferenceLine(std::string_view line, bool endedByCr, const CountText& countText,
                          TextMeasure& measure) {
  for (; line.size() >= PIECE_SIZE; line.remove_prefix(PIECE_SIZE)) {
    measureReferencePiece(line.substr(0, PIECE_SIZE), countText, measure);
  }
  if (endedByCr || !line.empty()) measureReferencePiece(line, countText, measure);
}

// The text's lines found one byte at a time.
BlocksResult referenceMeasure(const BufferedText& text, const CountText& countText,
                              TextMeasure start) {
  BlocksResult result{start, 0, false};
  std::string_view bytes(reinterpret_cast<const char*>(text.data),
                         static_cast<std::size_t>(text.length));
  std::size_t lineStart = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    bool nulEnd = text.nulEndsText && bytes[at] == '\0';
    if (bytes[at] != '\r' && !nulEnd) continue;
    measureReferenceLine(bytes.substr(lineStart, at - lineStart), !nulEnd, countText,
                         result.measure);
    if (nulEnd) {
      result.taken = static_cast<int64_t>(at);
      result.ended = true;
      return result;
    }
    lineStart = at + 1;
  }
  result.taken = static_cast<int64_t>(lineStart);
  if (text.endsText) {
    measureReferenceLine(bytes.substr(lineStart), false, countText, result.measure);
    result.taken = text.length;
    result.ended = true;
  }
  return result;
}

// A hostile text: lines of every kind and length, with special bytes
// scattered at a density of its own.
std::string hostileText(std::mt19937& random) {
  static const char* const STARTS[] = {"",         ">",        " > ",      "      >",
                                       "       >", "\x01PID:", "SEEN-BY:", "SEEN-BY",
                                       "S",        "\x01",     "aa",       "x"};
  static const char SPECIAL[] = {'\r', '\0', '\x01', 'S', '>', 'a'};
  std::size_t bytes = random() % 8 == 0 ? 1000 + random() % 4200 : random() % 700;
  unsigned density = 1 + random() % 200;  // one special byte in this many
  std::string text;
  while (text.size() < bytes) {
    std::string line = STARTS[random() % 12];
    unsigned pick = random() % 8;
    std::size_t length = pick == 0   ? 150 + random() % 200
                         : pick == 1 ? 78 + random() % 5
                         : pick == 2 ? 158 + random() % 5
                                     : random() % 78;
    while (line.size() < length) {
      line += random() % density == 0 ? SPECIAL[random() % 6] : "qwe rty"[random() % 7];
    }
    text += line;
    if (random() % 12 != 0) text += '\r';
  }
  // Special bytes on either side of a block's end.
  if (!text.empty() && random() % 4 == 0) {
    for (std::size_t at = 63; at < text.size(); at += 64) {
      if (random() % 3 == 0) text[at] = SPECIAL[random() % 6];
      if (at + 1 < text.size() && random() % 3 == 0) text[at + 1] = SPECIAL[random() % 6];
    }
  }
  return text;
}

TEST(TextBlocksTest, HostileTextsMeasureAsTheirPieces) {
  if (!blockMeasureRuns()) GTEST_SKIP() << "the processor does not run the block measure";
  std::mt19937 random(23);
  const char* const COUNT_TEXTS[] = {"a", "qwe", "SEEN", ">"};
  for (int round = 0; round < 250000; ++round) {
    std::string bytes = hostileText(random);
    // Cut as a reader's buffer or a text length cuts it: anywhere, and
    // at a 4 KiB page.
    if (!bytes.empty() && random() % 4 == 0) bytes.resize(random() % bytes.size());
    if (bytes.size() > 4096 && random() % 2 == 0) bytes.resize(4096);
    if (bytes.empty()) bytes = "x";
    // The bytes in a room of their own, so that a read past them is seen
    // by the address sanitizer.
    std::vector<uint8_t> room(bytes.begin(), bytes.end());
    BufferedText text;
    text.data = room.data();
    text.length = static_cast<int64_t>(room.size());
    text.nulEndsText = random() % 2 == 0;
    text.endsText = random() % 2 == 0;
    CountText countText;
    if (random() % 4 == 0) countText = COUNT_TEXTS[random() % 4];
    TextMeasure start;
    start.writtenBytes = 0xFFFFFF00u + random() % 512;
    start.quotedBytes = random() % 100;
    start.countHits = random() % 100;
    start.bytesRead = random() % 100;
    BlocksResult expected = referenceMeasure(text, countText, start);
    BlocksResult got{start, 0, false};
    got.taken = measureTextBlocks(text, countText, got.measure, got.ended);
    if (got.taken == expected.taken && got.ended == expected.ended &&
        got.measure.writtenBytes == expected.measure.writtenBytes &&
        got.measure.quotedBytes == expected.measure.quotedBytes &&
        got.measure.countHits == expected.measure.countHits &&
        got.measure.bytesRead == expected.measure.bytesRead) {
      continue;
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " +
                 (text.nulEndsText ? "NUL ends" : "NUL ordinary") +
                 (text.endsText ? ", ends text" : "") + ", text '" +
                 std::string(bytes.begin(), bytes.end()) + "'");
    ASSERT_EQ(expected.taken, got.taken);
    ASSERT_EQ(expected.ended, got.ended);
    ASSERT_EQ(expected.measure.writtenBytes, got.measure.writtenBytes);
    ASSERT_EQ(expected.measure.quotedBytes, got.measure.quotedBytes);
    ASSERT_EQ(expected.measure.countHits, got.measure.countHits);
    ASSERT_EQ(expected.measure.bytesRead, got.measure.bytesRead);
  }
}

// The shapes the random texts reach only by chance, each on its own:
// the masks' carries from one block into the next.
TEST(TextBlocksTest, LinesAcrossBlockEndsMeasureAsTheirPieces) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string clean(62, 'w');
  const Case cases[] = {
      {"quote line begun before a clean block", clean + "\r>" + std::string(70, 'w') + "\r"},
      {"kludge begun at a block's first byte",
       std::string(63, 'w') + "\r\x01" + std::string(70, 'w') + "\r"},
      {"SEEN-BY begun at a block's first byte",
       std::string(63, 'w') + "\rSEEN-BY: 1/2" + std::string(60, 'w') + "\r"},
      {"line of 80 ended in a clean block", std::string(80, 'w') + "\r" + clean + "\r"},
      {"line of 79 ended in a clean block", std::string(79, 'w') + "\r" + clean + "\r"},
      {"line of 200 with a kludge piece",
       std::string(80, 'w') + "\x01" + std::string(119, 'w') + "\r" + clean + "\r"},
      {"NUL in a line ended two blocks on",
       "ab" + std::string(1, '\0') + std::string(140, 'w') + "\r" + clean + "\r"},
      {"empty lines only", std::string(200, '\r')},
  };
  if (!blockMeasureRuns()) GTEST_SKIP() << "the processor does not run the block measure";
  for (const Case& c : cases) {
    for (bool nulEndsText : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (nulEndsText ? ", NUL ends" : ""));
      BufferedText text;
      text.data = reinterpret_cast<const uint8_t*>(c.text.data());
      text.length = static_cast<int64_t>(c.text.size());
      text.nulEndsText = nulEndsText;
      CountText countText;
      BlocksResult expected = referenceMeasure(text, countText, TextMeasure());
      BlocksResult got;
      got.taken = measureTextBlocks(text, countText, got.measure, got.ended);
      EXPECT_EQ(expected.taken, got.taken);
      EXPECT_EQ(expected.ended, got.ended);
      EXPECT_EQ(expected.measure.writtenBytes, got.measure.writtenBytes);
      EXPECT_EQ(expected.measure.quotedBytes, got.measure.quotedBytes);
      EXPECT_EQ(expected.measure.bytesRead, got.measure.bytesRead);
    }
  }
}

}  // namespace
}  // namespace arvelt
