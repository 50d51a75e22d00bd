// "Sorted by name" and the five top tables.

#include "report/user_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "report/report.h"
#include "report/text_layout.h"
#include "report_test_support.h"
#include "settings/run_settings.h"

namespace arvelt {
namespace {

using testing_report::addUser;
using testing_report::cp437;
using testing_report::finishSorting;
using testing_report::repeat;

// The width comes from the caller and not from the totals, so a test can ask for a column narrower
// than its longest name.
std::string nameTable(const RunTotals& totals, int32_t width) {
  std::string text;
  TextSink sink(&text);
  printNameTable(totals.users, nameTableSums(totals.users), width, RULE_LINE, sink);
  return text;
}

// The name and bar columns share 62 cells: names of 9 leave 53 for the bar, names of 2 leave 60.
// |totals| gives only the name width; the order of rows comes from |list|, the number shown from
// |figure| and the heading from |column|, and nothing here makes the three agree.
std::string topTable(const SortedList<UserStat>& list, const char* column, TopFigure figure,
                     RunTotals& totals, int32_t topCount) {
  std::string text;
  TextSink sink(&text);
  int32_t nameWidth = textLayout(totals).nameWidth;
  printTopTable(list, column, figure, nameWidth, 62 - nameWidth, RULE_LINE, topCount, sink);
  return text;
}

// With a width of 2 the name column has 3 cells, too few for " Name" or " TOTAL:". Neither is cut,
// so the rest of those two lines moves right while the rules and user rows stay in place. Q% shows
// the 25 handed in, not a share worked out from 100 and 300, and the sums are 3 + 1 + 1 = 5 and 1
// + 1 + 0 = 2.
TEST(NameTableTest, ShortNamesPushTheHeaderRight) {
  RunTotals totals;
  addUser(totals, "Bo", 1, 1, 1000000, 0);
  addUser(totals, "Al", 3, 1, 300, 100, 25);
  addUser(totals, "cy", 1, 0);
  finishSorting(totals);
  EXPECT_EQ(cp437("\n ---- Sorted by name.\n"
                  "┌────┬───┬──────┬──────┬───────┬───────┬───────┬───┐\n"
                  "│  ⁿ │ Name│ From │  To  │ Total │ Write │ Quote │ Q%│\n"
                  "├────┼───┼──────┼──────┼───────┼───────┼───────┼───┤\n"
                  "│  1.│ Al│     3│     1│      4│    300│    100│ 25│\n"
                  "│  2.│ Bo│     1│     1│      2│1000000│      0│  0│\n"
                  "│  3.│ cy│     1│     0│      1│      0│      0│  0│\n"
                  "├────┼───┼──────┼──────┼───────┼───────┼───────┼───┤\n"
                  "│    │ TOTAL:│     5│     2│       │       │       │   │\n"
                  "└────┴───┴──────┴──────┴───────┴───────┴───────┴───┘\n"),
            nameTable(totals, 2));
}

TEST(NameTableTest, LongNamesAreCutToTheColumn) {
  RunTotals totals;
  // The name has 30 characters and loses its "12" at 28. The size is above the signed 32-bit range
  // and must stay positive; 4000000k would need 8 cells where Write has 7, so it goes on to 4000M.
  addUser(totals, "Abcdefghij Klmnopqrst Uvwxyz12", 12345678, 2, 4000000000u, 7, 100);
  // The literal is split after \x07 because the "a" of "and" is a hex digit and would be taken
  // into the escape. Each of the three control bytes prints as one "?".
  addUser(totals,
          "Bell\x07"
          "and\x1b[2J\x7f",
          1, 0);
  finishSorting(totals);
  // The longest name is 30, but the table below is asked for 28, which is what forces the cut.
  ASSERT_EQ(30, textLayout(totals).nameWidth);
  std::string rule = repeat("─", 29);
  EXPECT_EQ(
      cp437("\n ---- Sorted by name.\n"
            "┌────┬" +
            rule +
            "┬──────┬──────┬───────┬───────┬───────┬───┐\n"
            "│  ⁿ │ Name                        │ From │  To  │ Total │ Write │ Quote │ Q%│\n"
            "├────┼" +
            rule +
            "┼──────┼──────┼───────┼───────┼───────┼───┤\n"
            "│  1.│ Abcdefghij Klmnopqrst Uvwxyz│12345k│     2│ 12345k│  4000M│      7│100│\n"
            "│  2.│ Bell?and?[2J?               │     1│     0│      1│      0│      0│  0│\n"
            "├────┼" +
            rule +
            "┼──────┼──────┼───────┼───────┼───────┼───┤\n"
            "│    │ TOTAL:                      │12345k│     2│       │       │       │   │\n"
            "└────┴" +
            rule + "┴──────┴──────┴───────┴───────┴───────┴───┘\n"),
      nameTable(totals, 28));
}

// Five users whose From counts are 12, 7, 7, 0 and 0; the two with 7 were
// listed against their name order.
class TopTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addUser(totals_, "Eve", 0);
    addUser(totals_, "Dan Brown", 7);
    addUser(totals_, "Fay", 0);
    addUser(totals_, "Ann Smith", 12);
    addUser(totals_, "Bob", 7);
    finishSorting(totals_);
  }

  // The table with the rows given, name column 9 and bar column 53.
  static std::string expected(const std::string& rows) {
    // cp437() runs over the frame and the rows together, so callers pass the rows unconverted. "
    // -> " and 49 blanks make up the 53 cells of the bar column.
    return cp437("\n┌────┬─" + repeat("─", 9) + "┬──────┬" + repeat("─", 53) + "┐\n" +
                 "│  ⁿ │ Name     │ From │ -> " + std::string(49, ' ') + "│\n" + "├────┼─" +
                 repeat("─", 9) + "┼──────┼" + repeat("─", 53) + "┤\n" + rows + "└────┴─" +
                 repeat("─", 9) + "┴──────┴" + repeat("─", 53) + "┘\n");
  }

  RunTotals totals_;
};

TEST_F(TopTableTest, TopCounts) {
  // The first row sets the scale, so its bar fills the column: 53 × 12 ÷ 12 = 53.
  std::string first = "│  1.│ Ann Smith│    12│" + repeat("▄", 53) + "│\n";
  // 53 × 7 ÷ 12 = 30 cells.
  std::string second = "│  2.│ Bob      │     7│" + repeat("▄", 30) + std::string(23, ' ') + "│\n";
  std::string third = "│  3.│ Dan Brown│     7│" + repeat("▄", 30) + std::string(23, ' ') + "│\n";
  // Users with a figure of 0 get no row, so a limit of 100 still lists three of the five. The
  // limit is printed as unsigned 32-bit: -5 becomes 2^32 - 5 = 4294967291, and no row follows.
  struct Case {
    int32_t topCount;
    std::string expected;
  } cases[] = {
      {NO_LIMIT, expected(first + second + third)},
      {2, "  Top 2." + expected(first + second)},
      {100, "  Top 100." + expected(first + second + third)},
      {0, "  Top 0." + expected("")},
      {-5, "  Top 4294967291." + expected("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topCount);
    EXPECT_EQ(c.expected,
              topTable(totals_.usersByFrom, "From", TopFigure::kFrom, totals_, c.topCount));
  }
}

TEST_F(TopTableTest, AllFiguresZeroLeavesNoRow) {
  // No user here was given a To count. The heading stays "From" only so that the frame from
  // expected() fits; it has no bearing on the figure ranked.
  std::string table = topTable(totals_.usersByTo, "From", TopFigure::kTo, totals_, NO_LIMIT);
  EXPECT_EQ(expected(""), table);
}

// The figures 1 to 5 all differ, so a key that reads the wrong field shows up at once; 3 is the
// total of 1 and 2. One list serves every key, since a single user has no order to get wrong.
// Headings are printed after one blank and filled up to 6 cells, which is why " To" and " Q%"
// bring a blank of their own.
TEST(TopTableKeyTest, EachKeyShowsItsFigure) {
  RunTotals totals;
  addUser(totals, "Al", 1, 2, 4, 0, 5);
  finishSorting(totals);
  struct Case {
    TopFigure ranked;
    const char* column;
    const char* header;
    const char* figure;  // "" for no row
  } cases[] = {
      {TopFigure::kFrom, "From", " From ", "     1"},
      {TopFigure::kTo, " To", "  To  ", "     2"},
      {TopFigure::kTotal, "Total", " Total", "     3"},
      {TopFigure::kSize, "Size", " Size ", "     4"},
      {TopFigure::kQuotePercent, " Q%", "  Q%  ", "     5"},
      {TopFigure::kNone, "From", " From ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::string rows;
    // The only user is also the leader, so the bar is full: 62 - 2 = 60 cells. An empty figure
    // expects the frame alone.
    if (*c.figure) rows = std::string("│  1.│ Al│") + c.figure + "│" + repeat("▄", 60) + "│\n";
    EXPECT_EQ(cp437("\n┌────┬───┬──────┬" + repeat("─", 60) + "┐\n" + "│  ⁿ │ Name│" + c.header +
                    "│ -> " + std::string(56, ' ') + "│\n" + "├────┼───┼──────┼" + repeat("─", 60) +
                    "┤\n" + rows + "└────┴───┴──────┴" + repeat("─", 60) + "┘\n"),
              topTable(totals.usersByFrom, c.column, c.ranked, totals, NO_LIMIT));
  }
}

TEST(TopTableKeyTest, SizeIsUnsignedAndASmallFigureGetsTheCornerBar) {
  RunTotals totals;
  // 3000000000 would turn negative as a signed 32-bit number and lose its first place. The
  // trailing escape byte counts as a character, which makes the name 22 wide and leaves 62 - 22 =
  // 40 cells for the bar.
  addUser(totals, "Very Long Name Of Usr\x1b", 0, 0, 3000000000u);  // 22 characters
  addUser(totals, "Small", 0, 0, 1);
  finishSorting(totals);
  ASSERT_EQ(22, textLayout(totals).nameWidth);
  std::string text = topTable(totals.usersBySize, "Size", TopFigure::kSize, totals, NO_LIMIT);
  // 40 × 1 ÷ 3000000000 comes to no whole cell, so the second row gets the corner mark in place of
  // a bar, followed by 39 blanks.
  std::string rows = "│  1.│ Very Long Name Of Usr?│ 3000M│" + repeat("▄", 40) + "│\n" +
                     "│  2.│ Small                 │     1│┌" + std::string(39, ' ') + "│\n";
  EXPECT_EQ(cp437("\n┌────┬─" + repeat("─", 22) + "┬──────┬" + repeat("─", 40) + "┐\n" +
                  "│  ⁿ │ Name                  │ Size │ -> " + std::string(36, ' ') + "│\n" +
                  "├────┼─" + repeat("─", 22) + "┼──────┼" + repeat("─", 40) + "┤\n" + rows +
                  "└────┴─" + repeat("─", 22) + "┴──────┴" + repeat("─", 40) + "┘\n"),
            text);
}

}  // namespace
}  // namespace arvelt
