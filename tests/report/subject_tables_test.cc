// "Subjes by name" and "Subjes by Total".

#include "report/subject_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "report/text_layout.h"
#include "report_test_support.h"
#include "settings/run_settings.h"

namespace arvelt {
namespace {

using testing_report::addSubject;
using testing_report::cp437;
using testing_report::finishSorting;
using testing_report::repeat;

// The name column is one cell wider than the subject width, for the blank before the text, so
// these two pieces fit only subjects of at most 5 characters: the fixture's longest, "Gamma",
// gives a column of 6.
const char* const HEADER =
    "┌────┬──────┬───────┐\n"
    "│  ⁿ │ Name │ Total │\n"
    "├────┼──────┼───────┤\n";
const char* const FOOTER = "└────┴──────┴───────┘\n";

class SubjectTablesTest : public ::testing::Test {
 protected:
  // Added out of order and in mixed case: by name they must come out as Alpha, beta, delta, Gamma,
  // while plain byte order would put Gamma before beta. The two 3s make a tie, and 12345678 is too
  // wide for the 7 cells of Total, so it prints as 12345k, cut and not rounded up.
  void SetUp() override {
    addSubject(totals_, "Gamma", 3);
    addSubject(totals_, "delta", 1);
    addSubject(totals_, "beta", 12345678);
    addSubject(totals_, "Alpha", 3);
    finishSorting(totals_);
  }

  std::string byTotal(int32_t topCount) {
    std::string text;
    TextSink sink(&text);
    printSubjectsByTotal(totals_.subjectsByTotal, textLayout(totals_).subjectWidth, RULE_LINE,
                         topCount, sink);
    return text;
  }

  RunTotals totals_;
};

TEST_F(SubjectTablesTest, ByNameListsEverySubject) {
  std::string text;
  TextSink sink(&text);
  printSubjectsByName(totals_.subjects, textLayout(totals_).subjectWidth, RULE_LINE, sink);
  EXPECT_EQ(cp437(std::string("\n ---- Subjes by name.\n") + HEADER +
                  "│  1.│ Alpha│      3│\n"
                  "│  2.│ beta │ 12345k│\n"
                  "│  3.│ delta│      1│\n"
                  "│  4.│ Gamma│      3│\n" +
                  FOOTER),
            text);
}

TEST_F(SubjectTablesTest, ByTotalTopCounts) {
  std::string rows[] = {
      "│  1.│ beta │ 12345k│\n",
      "│  2.│ Alpha│      3│\n",  // ties in name order
      "│  3.│ Gamma│      3│\n",
      "│  4.│ delta│      1│\n",
  };
  // NO_LIMIT leaves the title line bare; another count is named there, also when no row follows. A
  // negative count is shown as unsigned 32-bit, so -2 reads 2^32 - 2 = 4294967294, yet it lists no
  // row.
  struct Case {
    int32_t topCount;
    std::string expected;
  } cases[] = {
      {NO_LIMIT, "\n" + (HEADER + rows[0] + rows[1] + rows[2] + rows[3]) + FOOTER},
      {2, "  Top: 2.\n" + (HEADER + rows[0] + rows[1]) + FOOTER},
      {0, std::string("  Top: 0.\n") + HEADER + FOOTER},
      {-2, std::string("  Top: 4294967294.\n") + HEADER + FOOTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topCount);
    EXPECT_EQ(cp437("\n ---- Subjes by Total." + c.expected), byTotal(c.topCount));
  }
}

TEST(SubjectTablesLongTest, SubjectsAreCutToSixty) {
  RunTotals totals;
  // The escape byte prints as one "?" and counts as one cell. The cut at 60 therefore keeps the 4
  // bytes of the sequence and 56 digits: five tens and "012345".
  std::string longSubject = "\x1b[1m" + repeat("0123456789", 7);  // 74 bytes
  addSubject(totals, longSubject.c_str(), 2);
  addSubject(totals, "Hi", 1);
  finishSorting(totals);
  ASSERT_EQ(60, textLayout(totals).subjectWidth);
  // 60 cells for the subject and one for the blank before it; " Name" with 56 blanks and " Hi"
  // with 58 fill the same 61.
  std::string rule = repeat("─", 61);
  std::string header = "┌────┬" + rule + "┬───────┐\n" + "│  ⁿ │ Name" + std::string(56, ' ') +
                       "│ Total │\n" + "├────┼" + rule + "┼───────┤\n";
  std::string rows = "│  1.│ ?[1m" + repeat("0123456789", 5) + "012345│      2│\n" + "│  2.│ Hi" +
                     std::string(58, ' ') + "│      1│\n";
  std::string footer = "└────┴" + rule + "┴───────┘\n";

  std::string text;
  TextSink sink(&text);
  printSubjectsByName(totals.subjects, textLayout(totals).subjectWidth, RULE_LINE, sink);
  EXPECT_EQ(cp437("\n ---- Subjes by name.\n" + header + rows + footer), text);
  // The sink still points at this string, so it is emptied before the second table is compared.
  text.clear();
  printSubjectsByTotal(totals.subjectsByTotal, textLayout(totals).subjectWidth, RULE_LINE, NO_LIMIT,
                       sink);
  EXPECT_EQ(cp437("\n ---- Subjes by Total.\n" + header + rows + footer), text);
}

TEST(SubjectTablesManyTest, OnlyTheTopTableStopsAt32767Rows) {
  RunTotals totals;
  // Six digits throughout keep name order the same as number order, and equal totals fall back to
  // name order, so row n holds 100000 + n in both tables. The footer corner right behind the row
  // searched for proves that it is the last one.
  for (int i = 1; i <= 32768; ++i) addSubject(totals, std::to_string(100000 + i).c_str(), 1);
  finishSorting(totals);
  std::string text;
  TextSink sink(&text);
  printSubjectsByName(totals.subjects, textLayout(totals).subjectWidth, RULE_LINE, sink);
  EXPECT_NE(std::string::npos, text.find(cp437("│32768│ 132768│      1│\n└")));
  text.clear();
  printSubjectsByTotal(totals.subjectsByTotal, textLayout(totals).subjectWidth, RULE_LINE, NO_LIMIT,
                       sink);
  EXPECT_NE(std::string::npos, text.find(cp437("│32767│ 132767│      1│\n└")));
}

}  // namespace
}  // namespace arvelt
