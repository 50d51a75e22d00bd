// The origin and the program of a message from its lines as tossers and
// editors write them, and the strict address parser under them.

#include "common/message_origin.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace arvelt {
namespace {

// Puts the address and the program into one string, so a single comparison checks both. The
// address is formatted only when addressKnown is set, and "unknown" stands in for it otherwise. A
// text ending in "| " means that the program is empty.
std::string describe(const MessageOrigin& origin) {
  return (origin.addressKnown ? formatNode(origin.address) : std::string("unknown")) + " | " +
         origin.program;
}

// Hands |lines| over as a reader does: in pieces of at most 80 bytes, a
// longer line split, every piece after its first marked as going on.
MessageOrigin originOfLines(const std::vector<std::string>& lines, const FidoAddress* header) {
  OriginCollector collector;
  collector.reset();
  for (const std::string& line : lines) {
    std::size_t at = 0;
    // The test at the end of the loop lets an empty line go over as one empty piece. It also keeps
    // the next substr within the line, since a start past the end would throw. A line of exactly
    // 80 bytes makes one piece: at becomes 80, which is not below the size.
    do {
      collector.takePiece(std::string_view(line).substr(at, 80), at > 0);
      at += 80;
    } while (at < line.size());
  }
  MessageOrigin origin;
  collector.finish(header, origin);
  return origin;
}

TEST(MessageOriginTest, OriginAndProgramOfTypicalLines) {
  // The 60 bytes place the split. With the 11 bytes of " * Origin: " and the " (" behind the name,
  // the address starts at offset 73, so the first piece ends after "2:5020/" and the other 15
  // bytes come as a second piece. The row with 64 bytes of 'y' splits after "2:5" instead.
  const std::string longName(60, 'x');
  // Zone 0 is left out by formatNode, so this address shows as "5020/77". No line in the table
  // gives that text, so a row expecting it proves that the header was the fallback.
  FidoAddress header{0, 5020, 77, 0};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Whether finish gets the header address. Where it is false, nothing can stand in for a
    // refused address, and the row has to end in "unknown" unless a line or the MSGID gives one.
    bool withHeader;
    std::string expected;
  };
  // The rows fix the order of the sources: the last origin line, then the MSGID, then the header.
  // An origin line whose last parentheses hold no address counts as giving none, even if an
  // earlier pair holds one. For the program a PID goes before the tear line.
  const std::vector<Case> cases = {
      {"origin, msgid and pid",
       {"\x01MSGID: 2:5020/1.5 1a2b3c4d", "\x01PID: GoldED+ 1.1.5-b20070503", "Hello",
        "--- GoldED+/LNX 1.1.5", " * Origin: Moscow BBS (2:5020/1)"},
       false,
       "2:5020/1 | GoldED+ 1.1.5-b20070503"},
      {"domain and point in the origin",
       {" * Origin: Home (2:5020/1234.56@fidonet)"},
       false,
       "2:5020/1234.56 | "},
      {"two parentheses: the last one",
       {" * Origin: Station (Moscow) (2:5030/15)"},
       false,
       "2:5030/15 | "},
      {"last parentheses not an address: the msgid",
       {"\x01MSGID: 2:240/2188.1 5f5e5d5c", " * Origin: BBS (2:5020/1) (c) me"},
       false,
       "2:240/2188.1 | "},
      {"no parentheses, no msgid: the header",
       {"--- ", " * Origin: a line with no address"},
       true,
       "5020/77 | "},
      {"address cut short", {" * Origin: Cut (2:5020/"}, false, "unknown | "},
      {"no closing parenthesis", {" * Origin: Open (2:5020/1"}, false, "unknown | "},
      {"zone missing", {" * Origin: Old (5020/1)"}, false, "unknown | "},
      {"number too big", {" * Origin: Big (2:65536/1)"}, false, "unknown | "},
      {"control bytes in the address", {" * Origin: X (2:50\x1b[2J20/1)"}, false, "unknown | "},
      {"blanks inside the parentheses", {" * Origin: Y ( 1:2/3 )"}, false, "1:2/3 | "},
      {"msgid in domain form is no address",
       {"\x01MSGID: fidonet#2:5020/1 1234abcd"},
       true,
       "5020/77 | "},
      {"the last origin line counts",
       {" * Origin: Quoted (1:1/1)", "text", " * Origin: Real (2:2/2)"},
       false,
       "2:2/2 | "},
      {"an origin split after 80 bytes by the reader",
       {" * Origin: " + longName + " (2:5020/9999.1@fidonet)"},
       false,
       "2:5020/9999.1 | "},
      {"the split right inside the address",
       {" * Origin: " + std::string(64, 'y') + " (2:5020/12)"},
       false,
       "2:5020/12 | "},
      {"a quoted origin is text", {" > * Origin: Q (3:3/3)"}, false, "unknown | "},
      {"tear line when no pid",
       {"--- Crashmail II/Linux 1.7", "text"},
       false,
       "unknown | Crashmail II/Linux 1.7"},
      {"pid before tear line", {"\x01PID: hpt 1.9", "--- golded"}, false, "unknown | hpt 1.9"},
      {"bare tear line is no program", {"---"}, false, "unknown | "},
      {"four dashes are no tear line", {"---- line"}, false, "unknown | "},
      {"control bytes in the pid kept for the report to escape",
       {"\x01PID: Evil\x1b[31m 2.0"},
       false,
       "unknown | Evil\x1b[31m 2.0"},
      {"long pid cut",
       {"\x01PID: " + std::string(70, 'P')},
       false,
       "unknown | " + std::string(PROGRAM_LENGTH, 'P')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, describe(originOfLines(c.lines, c.withHeader ? &header : nullptr)));
  }
}

TEST(MessageOriginTest, KludgesKeptApartFromTheText) {
  OriginCollector collector;
  collector.reset();
  // takeKludge gets the text with its tag but without the leading \x01 that the same line carries
  // when it comes through takePiece.
  collector.takeKludge("MSGID: 2:5020/52 00000001");
  collector.takeKludge("PID: SqEd 2.0");
  collector.takePiece("--- tear", false);
  MessageOrigin origin;
  collector.finish(nullptr, origin);
  EXPECT_EQ("2:5020/52 | SqEd 2.0", describe(origin));
  // A stored MSGID ends at its first NUL.
  collector.reset();
  // takeMsgid gets the value without its tag. The length 14 counts 9 address bytes, the NUL and
  // "junk"; without it the string would end at the NUL and the rule would go untested.
  collector.takeMsgid(std::string("2:5020/53\0junk", 14));
  collector.finish(nullptr, origin);
  EXPECT_EQ("2:5020/53 | ", describe(origin));
  // reset forgets the message before.
  collector.reset();
  // origin still holds 2:5020/53 from the finish before, so this also checks that finish clears
  // addressKnown in a record that is used again.
  collector.finish(nullptr, origin);
  EXPECT_EQ("unknown | ", describe(origin));
}

// JAM's PID taken where it lies: it ends at its first NUL, loses the
// blanks around it and is cut to PROGRAM_LENGTH after its leading blanks,
// and an empty one leaves the next to decide.
TEST(MessageOriginTest, TextsTakenInPlace) {
  const std::string p47(47, 'P');
  struct Case {
    const char* name;
    std::vector<std::string> pids;
    std::string expected;
  };
  // Texts with a NUL inside are built with their length, or they would end at it. In the row with
  // blanks at the cut, 40 letters and 8 blanks push the Q to the 49th byte: the cut at 47 leaves 7
  // blanks at the end, which are then dropped as well.
  const Case cases[] = {
      {"blanks around", {" \tEd 1.0 \t"}, "unknown | Ed 1.0"},
      {"a NUL ends it", {std::string("Ed 1.0 \0junk", 12)}, "unknown | Ed 1.0"},
      {"a NUL among the leading blanks", {std::string("  \0Ed", 5), "Next 2"}, "unknown | Next 2"},
      {"blanks alone, then one", {"   ", "Next 2"}, "unknown | Next 2"},
      {"cut to 47", {p47 + "QQQ"}, "unknown | " + p47},
      {"cut after the leading blanks", {"    " + p47 + "Q"}, "unknown | " + p47},
      {"blanks at the cut dropped",
       {std::string(40, 'P') + "        Q"},
       "unknown | " + std::string(40, 'P')},
      {"a NUL past the cut", {p47 + std::string("Q\0", 2)}, "unknown | " + p47},
      {"the first decides", {"Ed 1.0", "Other 2"}, "unknown | Ed 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OriginCollector collector;
    collector.reset();
    // The loop takes references because the collector may go on reading the bytes where they lie
    // until finish. A copy made for each turn would be gone by then.
    for (const std::string& pid : c.pids) collector.takePidInPlace(pid);
    MessageOrigin origin;
    collector.finish(nullptr, origin);
    EXPECT_EQ(c.expected, describe(origin));
  }
  // Kept, the texts no longer depend on where they were taken: each is
  // overwritten with another that would count.
  for (bool withMsgid : {true, false}) {
    SCOPED_TRACE(withMsgid ? "msgid and pid" : "header address");
    std::string msgid = "1:2/3 0001";
    std::string pid = "Ed 1.0";
    std::string address = "7:8/9";
    OriginCollector collector;
    collector.reset();
    // Without the MSGID the header address text decides, so the two rounds together show that all
    // three kinds of text are kept.
    if (withMsgid) collector.takeMsgidInPlace(msgid);
    collector.takePidInPlace(pid);
    collector.takeHeaderAddressInPlace(address);
    // This has to come before the sources change. The new texts are as long as the old ones and
    // valid themselves, so a collector still reading the old place would report 4:5/6 and "Xx 2.0"
    // instead of failing quietly.
    collector.keepTakenTexts();
    msgid = "4:5/6 0002";
    pid = "Xx 2.0";
    address = "4:5/6";
    MessageOrigin origin;
    collector.finish(nullptr, origin);
    EXPECT_EQ(withMsgid ? "1:2/3 | Ed 1.0" : "7:8/9 | Ed 1.0", describe(origin));
  }
}

// A header's address texts: the first that is an address counts, and
// only where the lines and the MSGID give none.
TEST(MessageOriginTest, HeaderAddressTextsFirstAddressCounts) {
  struct Case {
    const char* name;
    std::vector<std::string> headerTexts;
    std::string line;
    const char* expected;
  };
  // In the last row the NUL stands in a literal of its own, because "\01" would be read as one
  // octal escape. The 6 bytes are the NUL and "1:2/3"; the text counts as empty, and the next one
  // decides.
  const Case cases[] = {
      {"one", {"1:2/3"}, "", "1:2/3 | "},
      {"junk first", {"junk", "1:2/3", "4:5/6"}, "", "1:2/3 | "},
      {"address first", {"1:2/3", "4:5/6"}, "", "1:2/3 | "},
      {"none an address", {"junk", "1:2"}, "", "unknown | "},
      {"origin line wins", {"1:2/3"}, " * Origin: Here (7:8/9)", "7:8/9 | "},
      {"msgid wins", {"1:2/3"}, "\x01MSGID: 7:8/10 0001", "7:8/10 | "},
      {"a NUL ends a text", {std::string("1:2/3\0junk", 10)}, "", "1:2/3 | "},
      {"a NUL first",
       {std::string("\0"
                    "1:2/3",
                    6),
        "4:5/6"},
       "",
       "4:5/6 | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OriginCollector collector;
    collector.reset();
    // The header texts go in before the line, so the rows where the origin line or the MSGID wins
    // show that rank decides and not the order of arrival.
    for (const std::string& text : c.headerTexts) collector.takeHeaderAddressInPlace(text);
    if (!c.line.empty()) collector.takePiece(c.line, false);
    MessageOrigin origin;
    collector.finish(nullptr, origin);
    EXPECT_EQ(c.expected, describe(origin));
  }
}

TEST(MessageOriginTest, ProgramSplitsAtTheFirstWordWithADigit) {
  struct Case {
    const char* program;
    const char* name;
    const char* version;
  };
  // The version starts at the first word that begins with a digit. A digit further inside a word
  // is not enough, so "FM2000 v1" is all name. When the first word already begins with one, as in
  // "1.0 nameless", the name is empty.
  for (const Case& c :
       std::vector<Case>{{"GoldED+/LNX 1.1.5-b2007", "GoldED+/LNX", "1.1.5-b2007"},
                         {"Crashmail II/Linux 1.7", "Crashmail II/Linux", "1.7"},
                         {"hpt", "hpt", ""},
                         {"Msged/LNX TE 06 Jun 2004", "Msged/LNX TE", "06 Jun 2004"},
                         {"1.0 nameless", "", "1.0 nameless"},
                         {"FM2000 v1", "FM2000 v1", ""}}) {
    SCOPED_TRACE(c.program);
    ProgramParts parts = splitProgram(c.program);
    EXPECT_EQ(c.name, parts.name);
    EXPECT_EQ(c.version, parts.version);
  }
}

TEST(FidoAddressTest, ParsesStrictly) {
  struct Case {
    const char* text;
    const char* expected;  // formatNode, or "" for none
  };
  // Leading zeros do not count toward the size of a number, so 00000065535 passes while 65536 does
  // not. Zone 0 is refused, but node 0 is an address. A point of 0 and a domain are accepted and
  // left out of the formatted text.
  for (const Case& c : std::vector<Case>{{"2:5020/1", "2:5020/1"},
                                         {"2:5020/1.0", "2:5020/1"},
                                         {"1:2/3.4@fidonet", "1:2/3.4"},
                                         {"002:05020/00001", "2:5020/1"},
                                         {"65535:65535/65535.65535", "65535:65535/65535.65535"},
                                         {"0:1/1", ""},
                                         {"2:5020", ""},
                                         {"2:5020/", ""},
                                         {"2:5020/1.", ""},
                                         {"2:5020/1@", ""},
                                         {"2:5020/1@fido net", ""},
                                         {"2:5020/1 ", ""},
                                         {"+2:5020/1", ""},
                                         {"2:-5020/1", ""},
                                         {"2:5020/99999999999999999999", ""},
                                         {"2:65536/1", ""},
                                         {"2:100000/1", ""},
                                         {"2:00000065535/0", "2:65535/0"},
                                         {"", ""}}) {
    SCOPED_TRACE(c.text);
    std::optional<FidoAddress> address = parseFidoAddress(c.text);
    EXPECT_EQ(c.expected, address ? formatNode(*address) : std::string());
  }
  // Net and node keys fold the point away and keep zones apart.
  EXPECT_EQ(parseFidoAddress("2:5020/1.5")->nodeKey(), parseFidoAddress("2:5020/1")->nodeKey());
  EXPECT_NE(parseFidoAddress("1:5020/1")->netKey(), parseFidoAddress("2:5020/1")->netKey());
}

// The parser's rules read the plain way, piece by piece: what the parser
// must agree with on every text.
std::optional<FidoAddress> plainlyParsed(std::string_view text) {
  // Reads one number of digits only and sets value only on success. An empty text is refused,
  // which is what turns down "2:5020/" and "2:5020/1.".
  auto number = [](std::string_view digits, uint16_t& value) {
    if (digits.empty()) return false;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
    }
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // The length is checked first because stoul throws on a number too big for its type, such as
    // twenty nines. At most five digits reach it, so 65536 to 99999 are left for the comparison to
    // refuse.
    if (digits.size() > 5 || std::stoul(std::string(digits)) > 65535) return false;
    value = static_cast<uint16_t>(std::stoul(std::string(digits)));
    return true;
  };
  // The point keeps its default when the text has none, and the comparison with the parser's
  // result covers that field too.
  FidoAddress address;
  std::size_t colon = text.find(':');
  std::size_t slash = text.find('/');
  // A slash before the colon has to be refused here: the length slash - colon - 1 below would wrap
  // around to a huge value. A second colon needs no check, since it falls into the net or a later
  // part and is refused there.
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) {
    return std::nullopt;
  }
  if (!number(text.substr(0, colon), address.zone) || address.zone == 0 ||
      !number(text.substr(colon + 1, slash - colon - 1), address.net)) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(slash + 1);
  std::size_t stop = rest.find_first_of(".@");
  if (!number(rest.substr(0, stop), address.node)) return std::nullopt;
  if (stop == std::string_view::npos) return address;
  if (rest[stop] == '.') {
    // The prefix is removed before the search for '@', so stop counts from the start of the point.
    // On both ways to the domain check below, rest[stop] is therefore the '@'.
    rest.remove_prefix(stop + 1);
    stop = rest.find('@');
    if (!number(rest.substr(0, stop), address.point)) return std::nullopt;
    if (stop == std::string_view::npos) return address;
  }
  std::string_view domain = rest.substr(stop + 1);
  if (domain.empty() || domain.size() > 32) return std::nullopt;
  for (char c : domain) {
    // The cast is needed because isalnum is undefined for negative values, and the generated texts
    // hold bytes such as 0xFF that are negative where char is signed.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') {
      return std::nullopt;
    }
  }
  return address;
}

// The address an Origin line gives by the plain rules: the text between
// its last '(' and the first ')' behind it, blanks around it dropped, at
// most 64 bytes.
std::optional<FidoAddress> plainlyReadOrigin(std::string_view line) {
  // Only the last '(' is tried. For "(2:5020/1) (c) me" the group is "c", which is no address, and
  // the earlier pair is not looked at again.
  std::size_t open = line.rfind('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::size_t close = line.find(')', open);
  // The limit of 64 applies to the group with its blanks, before they are dropped. A short address
  // padded beyond that is refused.
  if (close == std::string_view::npos || close - open - 1 > 64) return std::nullopt;
  std::string_view group = line.substr(open + 1, close - open - 1);
  while (!group.empty() && (group.front() == ' ' || group.front() == '\t')) group.remove_prefix(1);
  while (!group.empty() && (group.back() == ' ' || group.back() == '\t')) group.remove_suffix(1);
  return plainlyParsed(group);
}

TEST(FidoAddressTest, AgreesWithThePlainReadingOnGeneratedTexts) {
  // Addresses as written, numbers near their limits and with runs of
  // leading zeros, and the same cut, grown and with bytes changed:
  // separators, blanks, NULs, high bytes. Each is parsed alone and in the
  // last parentheses of an Origin line, with names of many lengths and
  // blanks and more text around it. Texts and lines run past the lengths
  // read at once, and other bytes lie before and behind each: none of them
  // may count.
  std::mt19937 random(20270102);
  // The generator has a fixed seed, so a failing round comes back when the test is run again.
  // count must not be 0, as it is the divisor.
  auto pick = [&](uint32_t count) { return static_cast<uint32_t>(random() % count); };
  const std::vector<std::string> numbers = {"0",     "1",     "9",      "10",           "5020",
                                            "9999",  "65535", "65536",  "99999",        "100000",
                                            "00001", "00000", "065535", "0000000000001"};
  // The length 15 is needed for the NUL and the two high bytes behind it, since the literal alone
  // would end at the NUL.
  const std::string noise(":/.@ \t+-_aZ(\0\xff\x80", 15);
  const std::vector<std::string> tails = {"", "", "", " ", "x", " (", "(1:2/3", ") (", ")"};
  int known = 0;
  int knownOrigins = 0;
  for (int round = 0; round < 200000; ++round) {
    auto someNumber = [&] {
      return pick(3) == 0 ? numbers[pick(numbers.size())] : std::to_string(pick(70000));
    };
    std::string text = someNumber() + ":" + someNumber() + "/" + someNumber();
    if (pick(2) == 0) text += "." + someNumber();
    // Lengths run from 0 to 35, so empty domains and those just over the limit of 32 occur beside
    // good ones. Each domain repeats a single character.
    if (pick(3) == 0) text += "@" + std::string(pick(36), "fidonet.-_9"[pick(11)]);
    for (uint32_t changes = pick(4); changes > 0; --changes) {
      // The added 1 lets an insertion go to the end and keeps pick's count above 0 once a cut has
      // emptied the text. At the end, a replacement is skipped and a cut changes nothing.
      std::size_t at = pick(static_cast<uint32_t>(text.size()) + 1);
      char byte = noise[pick(noise.size())];
      switch (pick(3)) {
        case 0:
          text.insert(at, 1, byte);
          break;
        case 1:
          if (at < text.size()) text[at] = byte;
          break;
        default:
          text.resize(at);
          break;
      }
    }
    // Digits behind the text make reading too far show: "2:5020/1" would go on as 2:5020/112345,
    // which is refused. The view stops before them and points into this string, so the string has
    // to outlive it.
    std::string behind = text + "12345";
    std::string_view view(behind.data(), text.size());
    SCOPED_TRACE(testing::PrintToString(text));
    std::optional<FidoAddress> expected = plainlyParsed(view);
    std::optional<FidoAddress> parsed = parseFidoAddress(view);
    ASSERT_EQ(expected.has_value(), parsed.has_value());
    if (expected) {
      ASSERT_EQ(*expected, *parsed);
      ++known;
    }

    std::string blanks[2] = {std::string(pick(4) == 0 ? pick(3) : 0, ' '),
                             std::string(pick(4) == 0 ? pick(3) : 0, pick(2) ? ' ' : '\t')};
    std::string line = " * Origin:" + std::string(pick(40), 'n') + " (" + blanks[0] + text +
                       blanks[1] + ")" + tails[pick(tails.size())];
    // The line lies between 8 bytes in front, which the view skips, and "1)" behind. With the tail
    // "(1:2/3", reading past the end would complete the address 1:2/31, where the line itself has
    // no closing parenthesis and gives none.
    std::string around = "(1:1/1) " + line + "1)";
    std::string_view lineView(around.data() + 8, line.size());
    SCOPED_TRACE(testing::PrintToString(line));
    OriginCollector collector;
    collector.reset();
    // The line goes in whole here, not in pieces of 80 bytes. As finish gets no header and no
    // MSGID was taken, addressKnown depends on this line alone.
    collector.takeOriginLine(lineView);
    MessageOrigin origin;
    collector.finish(nullptr, origin);
    std::optional<FidoAddress> expectedOrigin = plainlyReadOrigin(lineView);
    ASSERT_EQ(expectedOrigin.has_value(), origin.addressKnown);
    if (expectedOrigin) {
      ASSERT_EQ(*expectedOrigin, origin.address);
      ++knownOrigins;
    }
  }
  // The table holds both kinds in number.
  EXPECT_GT(known, 20000);
  // Of the 200000 rounds, more than 20000 must be accepted and more than 20000 refused. Otherwise
  // a change to the generator could leave the two parsers agreeing on almost nothing but refusals,
  // and the test would still pass.
  EXPECT_LT(known, 180000);
  EXPECT_GT(knownOrigins, 20000);
  EXPECT_LT(knownOrigins, 180000);
}

}  // namespace
}  // namespace arvelt
