// What a buffered text hands the origin collector against every piece of
// it handed over in order: hostile texts with Origin, tear and kludge lines
// anywhere, more than one of each, cut by the piece size and by NULs, after
// the kludges a header keeps or without them.

#include "measure/text_origins.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace arvelt {
namespace {

constexpr std::size_t PIECE_SIZE = 80;

// The kludges of |run| one by one, as a reader hands over those it keeps
// apart from the text: each begins with its ^A.
void takeKludges(const std::string& run, OriginCollector& collector) {
  std::size_t start = 0;
  while (start < run.size()) {
    std::size_t next = run.find('\x01', start + 1);
    if (next == std::string::npos) next = run.size();
    collector.takeKludge(std::string_view(run).substr(start + 1, next - start - 1));
    start = next;
  }
}

std::string describe(const MessageOrigin& origin) {
  return (origin.addressKnown ? formatNode(origin.address) : std::string("unknown")) + " | " +
         origin.program;
}

// The header's kludges, then every line of |text| in its pieces, found one
// byte at a time.
MessageOrigin referenceOrigin(const std::string& kludges, const std::string& text,
                              bool mayHoldNul) {
  OriginCollector collector;
  collector.reset();
  takeKludges(kludges, collector);
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && text[at] != '\r') continue;
    std::string_view line = std::string_view(text).substr(start, at - start);
    bool endedByCr = at < text.size();
    bool continues = false;
    for (; line.size() >= PIECE_SIZE; line.remove_prefix(PIECE_SIZE)) {
      std::string_view piece = line.substr(0, PIECE_SIZE);
      if (mayHoldNul) piece = piece.substr(0, piece.find('\0'));
      collector.takePiece(piece, continues);
      continues = true;
    }
    if (endedByCr || !line.empty()) {
      if (mayHoldNul) line = line.substr(0, line.find('\0'));
      collector.takePiece(line, continues);
    }
    start = at + 1;
  }
  FidoAddress header{0, 5020, 77, 0};
  MessageOrigin origin;
  collector.finish(&header, origin);
  return origin;
}

MessageOrigin takenOrigin(const std::string& kludges, const std::string& text, bool wholeText,
                          bool mayHoldNul) {
  OriginCollector collector;
  collector.reset();
  takeKludges(kludges, collector);
  takeTextOrigins(text, true, wholeText, mayHoldNul, collector);
  FidoAddress header{0, 5020, 77, 0};
  MessageOrigin origin;
  collector.finish(&header, origin);
  return origin;
}

std::string hostileText(std::mt19937& random) {
  static const char* const LINES[] = {
      " * Origin: Point (2:5020/1.4)",
      " * Origin: Two (1:2/3) and (3:4/5@fidonet)",
      " * Origin: cut (2:50",
      " * Origin: none",
      " * Origin: a long line that the reader splits into pieces, the address behind its end "
      "(2:461/7)",
      " * Origin: (2:5020/9)\x01",
      // The widest parentheses still read, and one blank too many.
      " * Origin: Wide (                                                       2:5020/8 )",
      " * Origin: Wide (                                                        2:5020/8 )",
      "--- Editor 1.2",
      "---",
      "--- ",
      "----- not a tear line",
      "--- Tosser 3.0 with a long version that runs past the forty-seven characters kept",
      "\x01PID: Pid 7.1",
      "\x01PID:   ",
      "\x01MSGID: 2:5020/44 abcd",
      "\x01MSGID: junk",
      "\x01REPLY: 1:1/1 0",
      "SEEN-BY: 5020/1",
      "\x01PATH: 5020/1",
      " > quoted * Origin: (9:9/9)",
      " * Origin (1:1/1)",
      " *",
      "--",
      " ",
      "plain text",
      "",
  };
  std::string text;
  int lines = static_cast<int>(random() % 12);
  for (int i = 0; i < lines; ++i) {
    std::string line = LINES[random() % (sizeof(LINES) / sizeof(LINES[0]))];
    if (random() % 6 == 0) line.insert(random() % (line.size() + 1), 1, '\0');
    if (random() % 6 == 0) line = std::string(PIECE_SIZE - random() % 3, 'w') + line;
    text += line;
    if (i + 1 < lines || random() % 2 == 0) text += '\r';
  }
  return text;
}

TEST(TextOriginsTest, WholeTextsFindWhatEveryPieceFinds) {
  static const char* const KLUDGES[] = {
      "", "\x01MSGID: 1:10/100 0001", "\x01PID: Header 5.0",
      "\x01MSGID: 1:10/100 0001\x01PID: Header 5.0\x01REPLY: 1:1/1 0"};
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string kludges = KLUDGES[random() % 4];
    std::string text = hostileText(random);
    bool mayHoldNul = random() % 2 == 0;
    if (!mayHoldNul) text = text.substr(0, text.find('\0'));
    std::string expected = describe(referenceOrigin(kludges, text, mayHoldNul));
    for (bool wholeText : {true, false}) {
      std::string got = describe(takenOrigin(kludges, text, wholeText, mayHoldNul));
      if (got == expected) continue;
      std::string shown = text;
      for (char& c : shown) c = c == '\r' ? '|' : c == '\0' ? '0' : c == '\x01' ? '^' : c;
      ADD_FAILURE() << "round " << round << (wholeText ? " whole" : " every line") << ", kludges '"
                    << kludges.size() << "', text '" << shown << "'";
      ASSERT_EQ(expected, got);
    }
  }
}

// A buffer that cuts the text hands over its whole lines only: the cut
// line comes again with what follows it.
TEST(TextOriginsTest, CutTextHandsOverItsWholeLines) {
  OriginCollector collector;
  collector.reset();
  takeTextOrigins("--- Cut 1.0\r * Origin: Cut (1:2/3)", false, false, false, collector);
  takeTextOrigins("plain\r", false, false, false, collector);
  MessageOrigin origin;
  collector.finish(nullptr, origin);
  EXPECT_EQ("unknown | Cut 1.0", describe(origin));
}

}  // namespace
}  // namespace arvelt
