// The area lists: each of the three kinds told by its content, the areas
// each yields with their base type and path, the entries left out, and
// every faulty line named with the list and the line.

#include "settings/area_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace arvelt {
namespace {

// An area as "TAG TYPE PATH[ BOARD]", to compare lists in one expectation.
std::vector<std::string> describe(const AreaList& list) {
  // Entries keep the order of the list, so comparing two results also checks that areas come out
  // in file order.
  std::vector<std::string> out;
  for (const AreaListEntry& a : list.areas) {
    std::string text = a.tag + " " + a.base.baseType + " " + a.base.basePath;
    // Board number 0 means the base has none, so it is left out. Only the Hudson entry shows one:
    // "HUD Q /fido/hudson 12 @3".
    if (a.base.boardNumber != 0) text += " " + std::to_string(a.base.boardNumber);
    out.push_back(text + " @" + std::to_string(a.line));
  }
  return out;
}

// One list that must be accepted, with its areas written in the form describe() returns.
struct ListCase {
  const char* name;
  std::string content;
  AreaListKind kind;
  std::vector<std::string> areas;
};

TEST(AreaListTest, ReadsEachKindOfList) {
  // The tosser case drops BAD, the DEFAULT entries and PASS.THRU, which has no message base.
  // NEW.ONE is dropped because of the UNCONFIRMED line after it, so an area is not settled until
  // the lines that follow it are read. Tags differing only in case, "ab" and "AB", are two areas.
  // Empty content succeeds as an areas.bbs list without areas.
  const ListCase cases[] = {
      {"tosser configuration",
       "; CrashMail II\nSYSOP \"Test Sysop\"\nAKA 2:201/200.0\n"
       "NETMAIL \"NETMAIL\" 2:201/200.0 JAM \"/fido/netmail\"\n"
       "AREA \"BAD\" 2:201/200.0 JAM \"/fido/bad\"\n"
       "AREA \"DEFAULT_A\" 2:201/200.0 JAM \"/fido/%a\"\n"
       "AREA \"DEFAULT\" 2:201/200.0 MSG \"/fido/default\"\n"
       "AREA \"FIDO.SYSOP\" 2:201/200.0 JAM \"/fido/FIDO.SYSOP\"\n"
       "EXPORT %2:201/100.0\nDESCRIPTION \"Sysops; chat\"\n"
       "AREA \"NEW.ONE\" 2:201/200.0 JAM \"/fido/new\"\nUNCONFIRMED\n"
       "AREA \"PASS.THRU\" 2:201/200.0\n"
       "  area   \"MSG.AREA\"\t2:201/200.0 msg \"/fido/msg area\"\r\n"
       "LOCALAREA \"LOCAL\" 2:201/200.0 JAM \"local.jhr\"\n",
       AreaListKind::kTosserConfig,
       {"NETMAIL J /fido/netmail @4", "FIDO.SYSOP J /fido/FIDO.SYSOP @8",
        "MSG.AREA O /fido/msg area @14", "LOCAL J base/local.jhr @15"}},
      {"areas.bbs",
       "My Node, Somewhere  ; the origin line\n; a comment\n"
       "/fido/general GENERAL 2:201/100\n$/fido/sq/SQ.AREA SQ.AREA 2:201/100 2:201/101\n"
       "!/fido/jam/JAM.AREA JAM.AREA\n#/fido/pass PASS.THRU 2:201/100\nrel REL\n",
       AreaListKind::kAreasBbs,
       {"GENERAL O /fido/general @3", "SQ.AREA M /fido/sq/SQ.AREA @4",
        "JAM.AREA J /fido/jam/JAM.AREA @5", "REL O base/rel @7"}},
      {"our own list",
       "; tag, base word, path\nFIDO.SYSOP jam /fido/sysop.jhr\nHUD hudson /fido/hudson 12\n"
       "SQ Squish /fido/sq ; trailing comment\n\"TWO WORDS\" fido \"/fido/two words\"\n"
       "STATS sdf stat.sdf\n",
       AreaListKind::kOwnList,
       {"FIDO.SYSOP J /fido/sysop.jhr @2", "HUD Q /fido/hudson 12 @3", "SQ M /fido/sq @4",
        "TWO WORDS O /fido/two words @5", "STATS S base/stat.sdf @6"}},
      {"hostile tags kept as written",
       "../x fido a\n<b> fido b\n" + std::string(200, 'T') + " fido c\nab fido d\nAB fido e\n",
       AreaListKind::kOwnList,
       {"../x O base/a @1", "<b> O base/b @2", std::string(200, 'T') + " O base/c @3",
        "ab O base/d @4", "AB O base/e @5"}},
      {"empty list", "", AreaListKind::kAreasBbs, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    AreaList list;
    std::string error;
    // Each case passes the same file name, so the kind can only come from the content. "base/"
    // goes in front of relative paths alone: "rel" becomes "base/rel", while "/fido/general" stays
    // as it is. A refused list ends the whole test here, and the cases after it do not run.
    ASSERT_TRUE(parseAreaList("node.lst", c.content, "base/", list, error)) << error;
    EXPECT_EQ(c.kind, list.kind);
    EXPECT_EQ(c.areas, describe(list));
  }
}

// One list that must be refused; the error holds the complete text, one line for each reported
// fault in line order.
struct FaultCase {
  const char* name;
  std::string content;
  std::string error;
};

TEST(AreaListTest, NamesEveryFaultyLineAndKeepsNoArea) {
  // Board numbers run from 1 to 255, so 256 is refused. The NUL case gives its length, 10, because
  // a string built from the bare literal would end at the NUL and lose the "b" and the line end.
  // Its second line has 6 + 5000 bytes, past the limit of 4096.
  const FaultCase cases[] = {
      {"unknown base word and a missing board",
       "A jam a\nB jmm b\nC hudson c\nD hudson d 256\nE fido e extra\nF\n",
       "l:2: unknown base word \"jmm\"\n"
       "l:3: a Hudson area needs its board number after the path\n"
       "l:4: the board number \"256\" is not 1 to 255\n"
       "l:5: unexpected \"extra\" after the path\n"
       "l:6: a tag, a base word and a path are needed\n"},
      {"tosser lines", "AREA \"X\" 2:1/1 SQUISH \"/x\"\nAREA \"Y\"\nAREA \"Z\" 2:1/1 JAM\n",
       "l:1: unknown message base type \"SQUISH\"\nl:2: AREA needs a tag and an address\n"
       "l:3: the message base has no path\n"},
      {"unclosed quote and a control byte",
       "AREA \"X 2:1/1 JAM /x\nAREA \"A\x1b[2J\" 2:1/1 JAM \"/a\"\n",
       "l:1: a quote is not closed\n"},
      {"control byte in a tag", "AREA \"A\x1b[2J\" 2:1/1 JAM \"/a\"\n",
       "l:1: the tag holds a control character\n"},
      {"empty tag and empty path", "\"\" jam a\nB jam \"\"\n",
       "l:1: the tag is empty\nl:2: the path is empty\n"},
      {"empty tosser path", "AREA \"C\" 2:1/1 MSG \"\"\n", "l:1: the path is empty\n"},
      {"the same tag twice", "A jam a\nB jam b\nA fido c\n",
       "l:3: the tag A is listed on line 1 already\n"},
      {"NUL and an overlong line",
       std::string("A jam a\0b\n", 10) + "B jam " + std::string(5000, 'p') + "\n",
       "l:1: the line holds a NUL byte\nl:2: the line is longer than 4096 bytes\n"},
      {"areas.bbs marker without a path", "origin\n$ TAG\n", "l:2: the message base has no path\n"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    AreaList list;
    std::string error;
    // The first argument, "l", is the list name that opens each error line, as in "l:2:".
    EXPECT_FALSE(parseAreaList("l", c.content, "", list, error));
    EXPECT_EQ(c.error, error);
    EXPECT_TRUE(list.areas.empty());
  }
}

TEST(AreaListTest, ReadsAFileAndRefusesWhatIsNoList) {
  testing::TempDir dir;
  std::string path = dir.writeFile("node.lst", "GENERAL fido general\n");
  AreaList list;
  std::string error;
  ASSERT_TRUE(readAreaList(path, list, error)) << error;
  ASSERT_EQ(1u, list.areas.size());
  // A relative path in a list file is taken from the directory of that file, not from the working
  // directory.
  EXPECT_EQ(dir.path() + "/general", list.areas[0].base.basePath);

  EXPECT_FALSE(readAreaList(dir.path() + "/missing", list, error));
  EXPECT_EQ(dir.path() + "/missing: No such file or directory\n", error);
  // The error still holds the text of the missing file here, so the exact comparison also shows
  // that each call replaces the text and does not append to it.
  EXPECT_FALSE(readAreaList(dir.path(), list, error));
  EXPECT_EQ(dir.path() + ": not a regular file\n", error);
  std::string fifo = dir.path() + "/pipe";
  // Opening a FIFO for plain blocking reading waits until a writer comes, and none does here. A
  // reader that opened it that way would hang this test. Mode 0600 lets the owner read it, so the
  // refusal rests on the file type and not on permissions.
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  EXPECT_FALSE(readAreaList(fifo, list, error));
  EXPECT_EQ(fifo + ": not a regular file\n", error);
}

}  // namespace
}  // namespace arvelt
