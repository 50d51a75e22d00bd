// Where the mail comes from: what each reader hands over of a message's
// origin (its header, the kludges it keeps apart, the text's lines), and
// the counting and ranking of nets, nodes and programs.

#include "stats/origin_stats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "stats/statistics.h"
#include "support/fido_writer.h"
#include "support/hudson_writer.h"
#include "support/jam_writer.h"
#include "support/squish_writer.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::TempDir;

constexpr char LONG_ORIGIN[] =
    " * Origin: A station whose origin line runs on past the eighty characters of a piece "
    "(2:5020/9.4@fidonet)";

// The origin and program of every message of |base|, as the walk digests
// them with origins asked for ("-" when none was asked for).
std::vector<std::string> originsOf(MessageBase& base, char letter, bool wanted) {
  std::vector<std::string> found;
  EXPECT_EQ(1, base.open());
  base.setOriginsWanted(wanted);
  RunSettings settings;
  MessageDigest digest;
  OriginDigest room;
  digest.origin = &room;
  while (base.nextMessage(digest.info) == 1) {
    room = OriginDigest();
    digestMessage(digest, base, baseKindOfLetter(letter)->stores, settings);
    const MessageOrigin& origin = room.origin;
    found.push_back((origin.addressKnown ? formatNode(origin.address) : "-") + " | " +
                    origin.program);
  }
  base.close();
  return found;
}

// The ranked programs of |totals|, each as "name messages [version]count...".
std::vector<std::string> programRows(const OriginTotals& totals) {
  std::vector<std::string> rows;
  for (const ProgramStat* program : totals.programsRanked) {
    std::string row = program->name + " " + std::to_string(program->messages);
    for (const auto& [version, count] : program->versions) {
      row += " [" + version + "]" + std::to_string(count);
    }
    rows.push_back(row);
  }
  return rows;
}

// Three messages in each format: the header's origin alone; a MSGID and a
// PID where the format keeps kludges (with the header's origin beside
// them); an Origin line the reader splits and a tear line.
TEST(OriginStatsTest, EveryReaderHandsOverHeaderKludgesAndLines) {
  TempDir dir;
  const std::string body = "Hello\r> quoted\r";
  const std::string closing = "--- Tosser 2.1\r" + std::string(LONG_ORIGIN) + "\r";
  const std::string kludges = "\x01MSGID: 1:10/100 0001\x01PID: Editor 5.0";

  std::vector<testing::SquishMessage> squish(3);
  for (auto& m : squish) m = {"A", "B", "S", "03 Jun 96  00:24:24", "", ""};
  squish[0].origin = {3, 30, 300, 3};
  squish[0].text = body + std::string(1, '\0');
  squish[1].origin = {3, 30, 300, 3};
  squish[1].control = kludges + std::string(1, '\0');
  squish[1].text = body + std::string(1, '\0');
  squish[2].text = body + closing + std::string(1, '\0');
  testing::writeSquishArea(dir.path(), "area", testing::squishArea(squish));

  std::vector<testing::JamMessage> jam(3);
  for (auto& m : jam) {
    m.writtenSeconds = 800000000;
    m.subfields = {{testing::JAM_FROM_ID, "A"}, {testing::JAM_TO_ID, "B"}};
  }
  jam[0].subfields.push_back({0, "3:30/300.3@fidonet"});
  jam[0].text = body;
  jam[1].subfields.push_back({0, "3:30/300"});
  jam[1].subfields.push_back({4, "1:10/100 0001"});
  jam[1].subfields.push_back({7, "Editor 5.0"});
  jam[1].text = body;
  jam[2].text = body + closing;
  testing::writeJamArea(dir.path(), "jam", testing::jamArea(jam));

  std::string fido = dir.makeDirectory("fido");
  testing::FidoMessage fidoMessage{"A", "B", "S", "03 Jun 96  00:24:24", body};
  fidoMessage.originNet = 30;
  fidoMessage.originNode = 300;
  testing::writeFidoMessage(fido, "1.msg", fidoMessage);

  std::string hudson = dir.makeDirectory("hudson");
  std::vector<testing::HudsonMessage> hudsonMessages(3);
  for (auto& m : hudsonMessages) {
    m.from = "A";
    m.to = "B";
    m.subject = "S";
  }
  hudsonMessages[0].originNet = 30;
  hudsonMessages[0].originNode = 300;
  hudsonMessages[0].text = body;
  hudsonMessages[1].originNet = 30;
  hudsonMessages[1].originNode = 300;
  hudsonMessages[1].text = kludges.substr(0, 21) + "\r" + kludges.substr(21) + "\r" + body;
  hudsonMessages[2].text = body + closing;
  testing::writeHudsonArea(hudson, testing::hudsonArea(hudsonMessages));

  const std::vector<std::string> kludgesAndLines = {"1:10/100 | Editor 5.0",
                                                    "2:5020/9.4 | Tosser 2.1"};
  struct Case {
    const char* name;
    std::unique_ptr<MessageBase> base;
    char letter;
    std::string headerOrigin;
  };
  Case cases[] = {
      {"squish: zone, net, node and point", std::make_unique<SquishBase>(dir.path() + "/area"), 'M',
       "3:30/300.3 | "},
      {"jam: its OADDRESS", std::make_unique<JamBase>(dir.path() + "/jam"), 'J', "3:30/300.3 | "},
      {"hudson: net and node", std::make_unique<HudsonBase>(hudson, 1), 'Q', "30/300 | "},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ((std::vector<std::string>{c.headerOrigin, kludgesAndLines[0], kludgesAndLines[1]}),
              originsOf(*c.base, c.letter, true));
    // Not asked for, nothing is read of them.
    EXPECT_EQ(std::vector<std::string>(3, "- | "), originsOf(*c.base, c.letter, false));
  }
  FidoBase fidoBase(fido);
  EXPECT_EQ(std::vector<std::string>{"30/300 | "}, originsOf(fidoBase, 'O', true));
}

// JAM's origin subfields are read where they lie in the header file's
// buffer; a message whose subfields run past the buffer's end makes the
// reader fill it anew, and what it took from it before must survive that.
TEST(OriginStatsTest, JamOriginSubfieldsSurviveTheHeaderBufferFilledAnew) {
  constexpr std::size_t BUFFER = 256 * 1024;
  using testing::JAM_FROM_ID;
  using testing::JAM_SEENBY_ID;
  using testing::JAM_TO_ID;
  auto message = [](std::vector<testing::JamSubfield> subfields) {
    testing::JamMessage m;
    m.writtenSeconds = 800000000;
    m.subfields = std::move(subfields);
    m.text = "Hello\r";
    return m;
  };
  // The second header begins 200 bytes before the buffer's end: its PID
  // and MSGID lie in the buffer, its seen-by runs past it, and its
  // OADDRESS and names are read after the buffer is filled from there on,
  // with the seen-by of the last message where the PID and MSGID were.
  const std::size_t firstHeader = 1024 + 76 + 2 * 9 + 8;
  std::vector<testing::JamMessage> jam = {
      message({{JAM_FROM_ID, "A"},
               {JAM_TO_ID, "B"},
               {JAM_SEENBY_ID, std::string(BUFFER - 200 - firstHeader, 'q')}}),
      message({{7, std::string("  Editor 5.0 \0junk", 18)},
               {4, "1:10/100 0001"},
               {JAM_SEENBY_ID, std::string(2000, 's')},
               {0, "2:20/200"},
               {JAM_FROM_ID, "A"},
               {JAM_TO_ID, "B"}}),
      message({{0, "3:30/300"}, {7, "Tosser 2.1"}, {JAM_FROM_ID, "A"}, {JAM_TO_ID, "B"}}),
      message({{JAM_SEENBY_ID, std::string(BUFFER + 1000, 'p')}, {JAM_FROM_ID, "A"}}),
  };
  TempDir dir;
  testing::JamArea area = testing::jamArea(jam);
  ASSERT_EQ(BUFFER - 200, area.headerOffsets[1]);
  testing::writeJamArea(dir.path(), "jam", area);
  JamBase base(dir.path() + "/jam");
  EXPECT_EQ(
      (std::vector<std::string>{"- | ", "1:10/100 | Editor 5.0", "3:30/300 | Tosser 2.1", "- | "}),
      originsOf(base, 'J', true));
}

// Squish's control information in the shapes a reader takes in one go
// and in those it must take piece by piece: the first MSGID and the first
// PID with a program decide either way.
TEST(OriginStatsTest, SquishControlInformationFirstMsgidAndPidDecide) {
  const std::string longKludge = "\x01" + std::string(100, 'k');
  struct Case {
    const char* name;
    std::string control;
    const char* expected;
  } cases[] = {
      {"later ones change nothing",
       "\x01MSGID: 1:2/3 a\x01PID: Ed 1\x01MSGID: 4:5/6 b\x01PID: Other 2", "1:2/3 | Ed 1"},
      {"a kludge longer than a piece behind them", "\x01MSGID: 1:2/3 a\x01PID: Ed 1" + longKludge,
       "1:2/3 | Ed 1"},
      {"a CR inside", "\x01MSGID: 1:2/3 a\x01PID: Ed 1\rX\x01PID: Other 2", "1:2/3 | Ed 1"},
      {"an empty PID first", "\x01PID:  \x01PID: Real 3\x01MSGID: 1:2/3 a", "1:2/3 | Real 3"},
      {"an empty PID, then a long kludge, then one", "\x01PID: " + longKludge + "\x01PID: Late 4",
       "- | Late 4"},
      {"a MSGID longer than a piece", "\x01MSGID: 1:2/3 " + std::string(90, 'm'), "1:2/3 | "},
  };
  TempDir dir;
  std::vector<testing::SquishMessage> messages;
  for (const Case& c : cases) {
    messages.push_back({"A", "B", "S", "03 Jun 96  00:24:24", c.control + std::string(1, '\0'),
                        std::string("Hello\r\0", 7)});
  }
  testing::writeSquishArea(dir.path(), "area", testing::squishArea(messages));
  SquishBase base(dir.path() + "/area");
  std::vector<std::string> found = originsOf(base, 'M', true);
  ASSERT_EQ(std::size(cases), found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(cases[i].expected, found[i]);
  }
}

// The digest of a message of |lines|, its origin in |room|.
MessageDigest digestOf(const std::vector<std::string>& lines, uint32_t writtenBytes,
                       OriginDigest& room) {
  OriginCollector collector;
  collector.reset();
  for (const std::string& line : lines) collector.takePiece(line, false);
  MessageDigest digest;
  digest.mask = STAT_FROM;
  digest.origin = &room;
  collector.finish(nullptr, room.origin);
  digest.text.writtenBytes = writtenBytes;
  return digest;
}

TEST(OriginStatsTest, CountsAndRanksNetsNodesAndPrograms) {
  OriginTotals totals;
  totals.counted = true;
  const std::vector<std::pair<std::vector<std::string>, uint32_t>> messages = {
      {{"\x01PID: GoldED+ 1.1.5", " * Origin: a (2:5020/1.1)"}, 10},
      {{"\x01PID: golded+ 1.1.4", " * Origin: b (2:5020/1)"}, 20},
      {{"\x01PID: GOLDED+ 1.1.5", " * Origin: c (2:5020/2)"}, 30},
      {{"--- hpt", " * Origin: d (1:5020/1)"}, 5},
      {{"--- ", " * Origin: no address"}, 7},
  };
  OriginDigest room;
  for (const auto& [lines, bytes] : messages) totals.count(digestOf(lines, bytes, room));
  // A message whose author is not counted is not counted here either.
  MessageDigest skipped = digestOf({" * Origin: e (9:9/9)"}, 1, room);
  skipped.mask = STAT_TO;
  totals.count(skipped);
  rankOrigins(totals);

  std::vector<std::string> nets;
  for (const NetStat* net : totals.netsRanked) {
    nets.push_back(formatNet(net->net) + " " + std::to_string(net->messages) + " " +
                   std::to_string(net->bytes) + " " + std::to_string(net->nodes));
  }
  EXPECT_EQ((std::vector<std::string>{"2:5020 3 60 2", "1:5020 1 5 1"}), nets);
  std::vector<std::string> nodes;
  for (const NodeStat* node : totals.nodesRanked) {
    nodes.push_back(formatNode(node->node) + " " + std::to_string(node->messages) + " " +
                    std::to_string(node->bytes));
  }
  EXPECT_EQ((std::vector<std::string>{"2:5020/1 2 30", "2:5020/2 1 30", "1:5020/1 1 5"}), nodes);
  std::vector<std::string> programs = programRows(totals);
  EXPECT_EQ((std::vector<std::string>{"GoldED+ 3 [1.1.5]2 [1.1.4]1", "hpt 1 []1"}), programs);
  EXPECT_EQ(5, totals.messages);
  EXPECT_EQ(1, totals.unknownOrigin);
  EXPECT_EQ(1, totals.unknownProgram);

  // A node's totals add up its areas' origins.
  OriginTotals node;
  addOriginTotals(node, totals);
  addOriginTotals(node, totals);
  rankOrigins(node);
  ASSERT_EQ(2u, node.netsRanked.size());
  EXPECT_EQ(6, node.netsRanked[0]->messages);
  EXPECT_EQ(2, node.netsRanked[0]->nodes);
  EXPECT_EQ(6, node.programsRanked[0]->messages);
  EXPECT_EQ(2, node.unknownOrigin);
}

// Runs of one program, broken by another spelling, another version, an
// unknown program and another program, each counted where it belongs.
TEST(OriginStatsTest, RunsOfOneProgramCountWithTheirVersions) {
  OriginTotals totals;
  totals.counted = true;
  OriginDigest room;
  for (const char* pid : {"A 1", "A 1", "", "A 1", "a 2", "A 1", "B 1", "A 1", "A 1"}) {
    totals.count(digestOf({std::string("\x01PID: ") + pid}, 1, room));
  }
  rankOrigins(totals);
  std::vector<std::string> programs = programRows(totals);
  EXPECT_EQ((std::vector<std::string>{"A 7 [1]6 [2]1", "B 1 [1]1"}), programs);
  EXPECT_EQ(1, totals.unknownProgram);
}

}  // namespace
}  // namespace arvelt
