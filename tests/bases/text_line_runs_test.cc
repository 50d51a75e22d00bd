// The line splitters take ordinary bytes a run at a time; here they are
// held against a byte-by-byte model of the rules (CR, NUL, ^A inside the
// Squish control information, the JAM text length, Hudson's length bytes,
// pieces of at most |size| characters) over texts dense with stop bytes,
// stop bytes at every place in a block, and blocks cut at every length.
// The pieces taken in place (nextTextPiece) are held against the lines
// readTextLine stores from them, whole, with every NUL stored in them, and
// the two calls mixed carry on at the same place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "bases/text_lines.h"
#include "support/fido_writer.h"
#include "support/hudson_writer.h"
#include "support/jam_writer.h"
#include "support/squish_writer.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::TempDir;

// One readTextLine result: the stored line (up to its terminator) and
// whether the call reported the end.
struct Piece {
  std::string line;
  bool ended;
  bool operator==(const Piece& other) const { return line == other.line && ended == other.ended; }
};

void PrintTo(const Piece& piece, std::ostream* out) {
  *out << (piece.ended ? "end" : "line") << " \"";
  for (char c : piece.line) {
    if (static_cast<unsigned char>(c) < 32) {
      *out << "\\" << static_cast<int>(c);
    } else {
      *out << c;
    }
  }
  *out << "\"";
}

// The pieces the rules give for |text|: each call stores up to |size|
// characters; CR ends a line and is dropped; a NUL ends the text when
// |nulEnds| (else it is stored); with |controlLength| >= 0, bytes examined
// at offsets up to it follow the control-information rules: a NUL ends the
// line and is consumed, a ^A that is not a line's first character begins
// the next line. |textLength| >= 0 bounds the bytes examined.
std::vector<Piece> modelPieces(const std::string& text, int size, bool nulEnds,
                               int64_t controlLength, int64_t textLength) {
  std::vector<Piece> pieces;
  std::size_t at = 0;
  for (int call = 0; call < 2000; ++call) {
    std::string line;
    bool ended = false;
    while (static_cast<int>(line.size()) < size) {
      if ((textLength >= 0 && static_cast<int64_t>(at) >= textLength) || at >= text.size()) {
        ended = true;
        break;
      }
      unsigned char byte = static_cast<unsigned char>(text[at]);
      bool inControl = controlLength >= 0 && static_cast<int64_t>(at) <= controlLength;
      if (byte == 0 && inControl) {
        ++at;
        break;
      }
      if (byte == 0 && nulEnds) {
        ended = true;
        break;
      }
      if (byte == 1 && controlLength >= 0 && static_cast<int64_t>(at) < controlLength &&
          !line.empty()) {
        break;
      }
      ++at;
      if (byte == '\r') break;
      line += static_cast<char>(byte);
    }
    // The caller sees the line up to its first NUL (a stored NUL, in JAM).
    pieces.push_back({line.substr(0, line.find('\0')), ended && line.empty()});
    if (ended && line.empty()) break;
  }
  return pieces;
}

std::vector<Piece> readPieces(MessageBase& base, int size) {
  std::vector<Piece> pieces;
  char buffer[128];
  for (int call = 0; call < 2000; ++call) {
    std::memset(buffer, 'X', sizeof(buffer));
    int result = base.readTextLine(buffer, size);
    std::string line(buffer, std::strlen(buffer));
    pieces.push_back({line, result < 0});
    if (result < 0) break;
  }
  return pieces;
}

// Every readTextLine result as stored: all |result| bytes, NULs included.
std::vector<Piece> readStoredLines(MessageBase& base, int size) {
  std::vector<Piece> pieces;
  char buffer[128];
  for (int call = 0; call < 2000000; ++call) {
    int result = base.readTextLine(buffer, size);
    pieces.push_back({std::string(buffer, result < 0 ? 0 : result), result < 0});
    if (result < 0) break;
  }
  return pieces;
}

// How a test takes the text: nextTextPiece only, or every third call a
// readTextLine in between, which must carry on at the same place.
enum class Reading { PIECES, MIXED };

std::vector<Piece> readTextPieces(MessageBase& base, int size, Reading reading) {
  std::vector<Piece> pieces;
  for (int call = 0; call < 2000000; ++call) {
    bool more;
    std::string line;
    if (reading == Reading::MIXED && call % 3 == 2) {
      char buffer[128];
      int result = base.readTextLine(buffer, size);
      more = result >= 0;
      if (more) line.assign(buffer, result);
    } else {
      std::string_view piece("stale");
      more = base.nextTextPiece(piece, size);
      line.assign(piece);
      if (!more) {
        EXPECT_TRUE(piece.empty());
      } else if (base.textPiecesMayHoldNul()) {
        // The reader tells where the piece's text ends, at its first NUL.
        EXPECT_EQ(std::min(line.find('\0'), line.size()), base.lastPieceTextLength()) << call;
      }
    }
    pieces.push_back({line, !more});
    if (!more) break;
  }
  return pieces;
}

// A fresh reader of the area, made from |args|, with its first message
// read; nullptr when that fails.
template <typename Base, typename... Args>
std::unique_ptr<MessageBase> openAtFirstMessage(const Args&... args) {
  auto opened = std::make_unique<Base>(args...);
  MessageInfo header;
  if (opened->open() != 1 || opened->nextMessage(header) != 1) return nullptr;
  return opened;
}

// For each way of reading, one reader of the area (made from |args|) is
// read by readTextLine and a second one that way, and the sequences are
// compared.
template <typename Base, typename... Args>
void expectPiecesAsLines(int size, const Args&... args) {
  for (Reading reading : {Reading::PIECES, Reading::MIXED}) {
    SCOPED_TRACE(static_cast<int>(reading));
    auto lines = openAtFirstMessage<Base>(args...);
    auto pieces = openAtFirstMessage<Base>(args...);
    ASSERT_TRUE(lines && pieces);
    std::vector<Piece> expected = readStoredLines(*lines, size);
    EXPECT_EQ(expected, readTextPieces(*pieces, size, reading));
  }
}

// Texts made mostly of stop bytes, of letters, or of long runs, with the
// stop bytes near block edges (every 256 and 512 bytes).
std::string randomText(std::mt19937& random, std::size_t length) {
  static const char STOPS[] = {'\r', '\0', '\x01', 'a', 'b', ' ', '>'};
  std::string text;
  int mode = static_cast<int>(random() % 3);
  for (std::size_t i = 0; i < length; ++i) {
    unsigned pick = random() % 100;
    bool nearEdge = (i % 256) < 2 || (i % 256) > 253;
    if (mode == 0 || (nearEdge && pick < 50)) {
      text += STOPS[random() % sizeof(STOPS)];
    } else if (pick < (mode == 1 ? 15u : 2u)) {
      text += STOPS[random() % 3];
    } else {
      text += static_cast<char>('c' + random() % 20);
    }
  }
  return text;
}

TEST(TextLineRunsTest, OrdinaryRunLengthStopsWhereABytewiseScanStops) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string from = randomText(random, 1 + random() % 90);
    int limit = static_cast<int>(random() % (from.size() + 1));
    bool nulStops = random() % 2 == 0;
    bool kludgeStops = random() % 2 == 0;
    int expected = 0;
    while (expected < limit) {
      unsigned char byte = static_cast<unsigned char>(from[expected]);
      if (byte == '\r' || (byte == 0 && nulStops) || (byte == 1 && kludgeStops)) break;
      ++expected;
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(expected, ordinaryRunLength(reinterpret_cast<const uint8_t*>(from.data()), limit,
                                          nulStops, kludgeStops));
  }
}

TEST(TextLineRunsTest, SquishMatchesTheRules) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    std::string control = randomText(random, random() % 120);
    std::string text = randomText(random, random() % 1400);
    // Control lengths shorter and longer than the control information, and
    // lengths that read as negative.
    uint32_t controlLength = static_cast<uint32_t>(control.size());
    unsigned pick = random() % 4;
    if (pick == 1) controlLength = static_cast<uint32_t>(random() % (control.size() + 40));
    if (pick == 2) controlLength = 0x80000000u + static_cast<uint32_t>(random() % 100);
    testing::SquishMessage message = {"A",     "B",  "S",          "03 Jun 96  00:24:24",
                                      control, text, controlLength};
    testing::writeSquishArea(dir.path(), "area", testing::squishArea({message}));
    int size = 1 + static_cast<int>(random() % 100);
    SquishBase base(dir.path() + "/area");
    ASSERT_EQ(1, base.open());
    MessageInfo info;
    ASSERT_EQ(1, base.nextMessage(info));
    int64_t modelControl = static_cast<int32_t>(controlLength);
    std::vector<Piece> expected =
        modelPieces(control + text, size, true, modelControl < 0 ? -1 : modelControl, -1);
    ASSERT_EQ(expected, readPieces(base, size));
    expectPiecesAsLines<SquishBase>(size, dir.path() + "/area");
  }
}

TEST(TextLineRunsTest, JamFidoAndHudsonMatchTheRules) {
  std::mt19937 random(13);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    std::string text = randomText(random, random() % 1400);
    int size = 1 + static_cast<int>(random() % 100);
    MessageInfo info;

    testing::JamMessage jam;
    jam.from = "A";
    jam.text = text;
    uint32_t textLength = static_cast<uint32_t>(random() % (text.size() + 20));
    jam.textLength = textLength;
    testing::writeJamArea(dir.path(), "area", testing::jamArea({jam}));
    JamBase jamBase(dir.path() + "/area");
    jamBase.open();
    ASSERT_EQ(1, jamBase.nextMessage(info));
    EXPECT_EQ(modelPieces(text, size, false, -1, textLength), readPieces(jamBase, size));
    expectPiecesAsLines<JamBase>(size, dir.path() + "/area");

    std::string fido = dir.makeDirectory("fido");
    testing::writeFidoMessage(fido, "1.MSG", {"A", "B", "S", "03 Jun 96  00:24:24", text});
    FidoBase fidoBase(fido);
    ASSERT_EQ(1, fidoBase.open());
    ASSERT_EQ(1, fidoBase.nextMessage(info));
    EXPECT_EQ(modelPieces(text, size, true, -1, -1), readPieces(fidoBase, size));
    expectPiecesAsLines<FidoBase>(size, fido);

    // Hudson skips the length byte at the start of every block: the model
    // reads the stored blocks without them.
    std::string hudson = dir.makeDirectory("hudson");
    testing::HudsonArea area = testing::hudsonArea({{1, "A", "B", "S", "09:05", "12-31-95", text}});
    testing::writeHudsonArea(hudson, area);
    std::string blocks;
    for (std::size_t at = 0; at < area.text.size(); at += 256) {
      blocks += area.text.substr(at + 1, 255);
    }
    HudsonBase hudsonBase(hudson, 1);
    hudsonBase.open();
    ASSERT_EQ(1, hudsonBase.nextMessage(info));
    EXPECT_EQ(modelPieces(blocks, size, true, -1, -1), readPieces(hudsonBase, size));
    expectPiecesAsLines<HudsonBase>(size, hudson, 1);
  }
}

// Texts longer than the file's buffer: the pieces that straddle its end
// are put together from both sides, wherever that end falls.
TEST(TextLineRunsTest, PiecesAcrossTheEndOfTheFileBufferAreTheLines) {
  std::mt19937 random(17);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    std::string control = randomText(random, random() % 300);
    std::string text = randomText(random, 600000 + random() % 5000);
    int size = round == 0 ? 80 : 1 + static_cast<int>(random() % 100);

    // Squish and Fido texts end at their first NUL: here they run on.
    std::string lines = text;
    for (char& c : lines) {
      if (c == '\0') c = 'n';
    }
    testing::SquishMessage squish = {"A", "B", "S", "03 Jun 96  00:24:24", control, lines};
    testing::writeSquishArea(dir.path(), "area", testing::squishArea({squish}));
    expectPiecesAsLines<SquishBase>(size, dir.path() + "/area");

    testing::JamMessage jam;
    jam.from = "A";
    jam.text = control + text;
    testing::writeJamArea(dir.path(), "area", testing::jamArea({jam}));
    expectPiecesAsLines<JamBase>(size, dir.path() + "/area");

    std::string fido = dir.makeDirectory("fido");
    testing::writeFidoMessage(fido, "1.MSG", {"A", "B", "S", "03 Jun 96  00:24:24", lines});
    expectPiecesAsLines<FidoBase>(size, fido);
  }
}

}  // namespace
}  // namespace arvelt
