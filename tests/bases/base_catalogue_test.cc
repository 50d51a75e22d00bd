// The catalogue of base kinds: words to kinds, kinds to readers and to the
// console's area line.

#include "bases/base_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "bases/stat_data_base.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

// A set's insert reports false in second for a value it already holds, so a repeated letter or
// word fails here. Long and short words share one set, so no kind's short word may equal another
// kind's long word. The lookups are compared by address: they must return the catalogue's own
// entry, not an equal copy.
TEST(BaseCatalogueTest, EveryWordNamesOneKind) {
  std::set<char> letters;
  std::set<std::string> words;
  for (const BaseKind& kind : baseKinds()) {
    SCOPED_TRACE(kind.word);
    EXPECT_TRUE(letters.insert(kind.letter).second);
    EXPECT_TRUE(words.insert(kind.word).second);
    EXPECT_TRUE(words.insert(kind.shortWord).second);
    EXPECT_EQ(&kind, baseKindOfLetter(kind.letter));
    EXPECT_EQ(&kind, baseKindOfWord(kind.word));
    EXPECT_EQ(&kind, baseKindOfWord(kind.shortWord));
    std::string upper = kind.word;
    // Shifts by the distance between the cases, 'j' (106) to 'J' (74), which holds only while
    // every word is made of a to z.
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(&kind, baseKindOfWord(upper.c_str()));
  }
  // A kind added to the catalogue changes this count.
  EXPECT_EQ(6u, letters.size());
  // A word must match whole: "squis" stops short of "squish" and "squishy" runs past it, and
  // neither is taken for it.
  for (const char* word : {"", "squis", "squishy", "x", "msg", "/?"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(nullptr, baseKindOfWord(word));
  }
  EXPECT_EQ(nullptr, baseKindOfLetter(0));
  EXPECT_EQ(nullptr, baseKindOfLetter('m'));
}

// The cast of a null pointer gives null, so a base that was not made counts as the wrong reader
// instead of crashing the test.
template <typename Reader>
bool isReader(const MessageBase* base) {
  return dynamic_cast<const Reader*>(base) != nullptr;
}

TEST(BaseCatalogueTest, SelectionMakesItsReaderAndAreaLine) {
  struct Case {
    const char* word;
    int32_t board;
    bool (*isItsReader)(const MessageBase*);
    const char* area;
  } cases[] = {
      {"s", 0, isReader<SquishBase>, "Squish /fido/echo"},
      {"j", 0, isReader<JamBase>, "JAM /fido/echo"},
      {"h", -3, isReader<HudsonBase>, "Hudson /fido/echo -3"},
      {"f", 0, isReader<FidoBase>, "Opus/Fido /fido/echo"},
      {"d", 0, isReader<StatDataBase>, "Stat Data File /fido/echo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    BaseSelection selection;
    // The result is used unchecked, so each word in the table must be one the catalogue knows.
    selection.baseType = baseKindOfWord(c.word)->letter;
    selection.basePath = "/fido/echo";
    selection.boardNumber = c.board;
    std::unique_ptr<MessageBase> base = createBase(selection);
    EXPECT_TRUE(c.isItsReader(base.get()));
    EXPECT_EQ(c.area, areaDescription(selection));
  }
  BaseSelection none;
  EXPECT_EQ(nullptr, createBase(none));
  EXPECT_EQ("", areaDescription(none));
}

// The files a writer must not write over: those of the area that exist,
// whatever their letter case, and no other file beside them.
TEST(BaseCatalogueTest, ExistingFilesAreTheAreasOwn) {
  testing::TempDir dir;
  // The names differ in more than case, so they stay separate files on a case-blind file system
  // too. echo.txt and users.bbs lie beside an area's files and must not be found.
  for (const char* name : {"ECHO.JHR", "echo.jdt", "echo.txt", "net.sqd", "NET.SQI", "1.MSG",
                           "msghdr.bbs", "MSGTXT.BBS", "users.bbs"}) {
    dir.writeFile(name, "x");
  }
  const std::string& d = dir.path();
  struct Case {
    const char* word;
    std::string path;
    std::set<std::string> files;
  } cases[] = {
      {"jam", d + "/echo", {d + "/ECHO.JHR", d + "/echo.jdt"}},
      {"squish", d + "/net", {d + "/net.sqd", d + "/NET.SQI"}},
      {"hudson", d, {d + "/msghdr.bbs", d + "/MSGTXT.BBS"}},
      {"fido", d, {d + "/1.MSG"}},
      {"jam", d + "/none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.path);
    std::vector<std::string> found = baseKindOfWord(c.word)->existingFiles(c.path);
    // Compared as sets, since the order in which the files are found does not matter.
    EXPECT_EQ(c.files, std::set<std::string>(found.begin(), found.end()));
  }
}

// Area lists and arvelt-sdf take a board only as plain decimal digits.
TEST(BaseCatalogueTest, HudsonBoardIsOneTo255InDigits) {
  // Board 0 stands for a refused word. Leading zeros pass up to three digits: "007" is 7, but
  // "0001" is refused although its value is 1.
  struct Case {
    const char* word;
    int32_t board;
  } cases[] = {
      {"1", 1}, {"255", 255}, {"007", 7}, {"0", 0},   {"256", 0}, {"0001", 0},
      {"", 0},  {"+5", 0},    {"5 ", 0},  {"1e2", 0}, {"-1", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.board, hudsonBoardOf(c.word)) << '"' << c.word << '"';
  }
}

}  // namespace
}  // namespace arvelt
