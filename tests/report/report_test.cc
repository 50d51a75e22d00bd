// The report as a whole: the summary, the order of the sections and the
// conditions that leave them out, and the closing line.

#include "report/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/flavor.h"
#include "report_test_support.h"
#include "settings/run_settings.h"

namespace arvelt {
namespace {

using testing_report::addDay;
using testing_report::addSubject;
using testing_report::addUser;
using testing_report::cp437;
using testing_report::finishSorting;

// Runs printReport() on totals filled by hand and compares the text, whole for small reports and
// by section titles for the full one. The base fixture collects the text for a chosen base letter;
// the derived one adds a run with users, subjects, days and hours. Figures go in first and
// finishSorting() comes last, because it orders the views behind the top tables by the figures it
// finds. The program flavor is shared by the whole process, so the fixture sets it around each
// test, and this closing text holds only for the ARVELT/2 flavor.
const char* const CLOSING =
    "\n    ARVELT/2 ver.0.12a "
    "Reads Fido, Squish, JAM and Hudson areas; never writes to them.\n";

// Every section switch off; each test turns on what it looks at.
RunSettings allOff() {
  // Starts from the defaults, so a new section that is on by default must be switched off here as
  // well, or it can turn up in the exact comparisons of the summary test.
  RunSettings settings;
  settings.summary = false;
  settings.sortByName = false;
  settings.sortByFrom = false;
  settings.sortByTo = false;
  settings.sortByTotal = false;
  settings.sortBySize = false;
  settings.sortByQPercent = false;
  settings.subjesByName = false;
  settings.subjesByTotal = false;
  settings.byDays = false;
  settings.byWDay = false;
  settings.byTime = false;
  settings.byRecTime = false;
  return settings;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { setProgramFlavor(FLAVOR_ARVELT2); }
  // Runs after a failed test as well, so a flavor set by one test does not reach the next.
  void TearDown() override { setProgramFlavor(FLAVOR_ARVELT2); }

  // The base letter must be one that baseKindOfLetter() knows, since its result is dereferenced at
  // once. The letter matters for the receive times, which appear for 'S' but not for the default
  // 'M'.
  std::string report(RunTotals& totals, const RunSettings& settings, char baseType = 'M') {
    std::string text;
    TextSink sink(&text);
    printReport(totals, *baseKindOfLetter(baseType), settings, sink);
    return text;
  }
};

// The section list still names the hours for empty totals, as report_sections_test.cc shows, yet
// the printed report must hold none of it, even with the default switches on.
TEST_F(ReportTest, ClosingLineAloneWhenNothingWasCounted) {
  RunTotals totals;
  finishSorting(totals);
  EXPECT_EQ(CLOSING, report(totals, RunSettings(), 'S'));
}

TEST_F(ReportTest, ClosingLineNamesTheBuild) {
  struct Case {
    const ProgramFlavor* flavor;
    const char* begins;
  } cases[] = {
      {&FLAVOR_ARVELT2, "\n    ARVELT/2 ver.0.12a "},
      {&FLAVOR_ARVELT386, "\n    ARVELT/386 ver.0.12a "},
      {&FLAVOR_ARVELT, "\n    ARVELT ver.0.12a "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flavor->programName);
    // Replaces the flavor from SetUp(); only the name at the start of the closing line changes
    // with it.
    setProgramFlavor(*c.flavor);
    RunTotals totals;
    finishSorting(totals);
    EXPECT_EQ(
        std::string(c.begins) + "Reads Fido, Squish, JAM and Hudson areas; never writes to them.\n",
        report(totals, RunSettings()));
  }
}

// Days spans the calendar from the oldest to the newest day, both included, not the number of days
// listed: 3 to 10 June gives 8 with only two listed. The average drops its fraction, so 17
// messages in 8 days print 2, and so do 10 messages in the 4 days from 30 December to 2 January.
// Without a day the period, the days and the average are all left out.
TEST_F(ReportTest, Summary) {
  struct Case {
    const char* name;
    const char* echoTag;
    const char* userName;
    const char* countText;
    int32_t messages;
    int days[2][3];  // oldest and newest (year, month, day); year 0: none
    // The summary alone; the loop appends the closing line and compares the whole text, so an
    // unexpected extra line fails too.
    const char* expected;
  } cases[] = {
      {"area, user and count on the title and last line",
       "FIDO.TEST",
       "Joe Bloggs",
       "hello",
       17,
       {{1996, 6, 3}, {1996, 6, 10}},
       " ---- Summary.  Area: FIDO.TEST  User: Joe Bloggs\n"
       "  Period: 03.06.96 - 10.06.96\n"
       "  Messages: 17\n"
       "  Users: 2\n"
       "  Days: 8\n"
       "  Msg per day: 2\n"
       "  Count: hello - 4000000000\n"},
      {"no tag, user, count or day",
       nullptr,
       nullptr,
       nullptr,
       5,
       {{0}, {0}},
       " ---- Summary.\n"
       "  Messages: 5\n"
       "  Users: 2\n"},
      {"one day",
       nullptr,
       nullptr,
       nullptr,
       9,
       {{1996, 6, 3}, {0}},
       " ---- Summary.\n"
       "  Period: 03.06.96 - 03.06.96\n"
       "  Messages: 9\n"
       "  Users: 2\n"
       "  Days: 1\n"
       "  Msg per day: 9\n"},
      {"years since 1900 across 2000",
       nullptr,
       "Al",
       nullptr,
       10,
       {{1999, 12, 30}, {2000, 1, 2}},
       " ---- Summary.  User: Al\n"
       "  Period: 30.12.99 - 02.01.00\n"
       "  Messages: 10\n"
       "  Users: 2\n"
       "  Days: 4\n"
       "  Msg per day: 2\n"},
      {"2024 prints as 24",
       "A",
       nullptr,
       nullptr,
       62,
       {{2024, 1, 1}, {2024, 1, 31}},
       " ---- Summary.  Area: A\n"
       "  Period: 01.01.24 - 31.01.24\n"
       "  Messages: 62\n"
       "  Users: 2\n"
       "  Days: 31\n"
       "  Msg per day: 2\n"},
      {"control bytes of the command line texts",
       "TAG\x1b[2J",
       "Joe\x07",
       "a\tb\x7f",
       1,
       {{0}, {0}},
       " ---- Summary.  Area: TAG?[2J  User: Joe?\n"
       "  Messages: 1\n"
       "  Users: 2\n"
       "  Count: a?b? - 4000000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunTotals totals;
    // Two users in each case give the constant "Users: 2". Their counts need not add up to the
    // messages, which are set separately below.
    addUser(totals, "Ann", 1);
    addUser(totals, "Bob", 1);
    for (const auto& day : c.days) {
      // A zero year marks an unused place, so a case can list no day, one or two.
      if (day[0] != 0) addDay(totals, day[0], day[1], day[2], 1);
    }
    totals.messageCount = c.messages;
    // Above 2147483647, the largest int32_t, so a count printed as a signed number would come out
    // wrong. It shows only in the cases that set a count text.
    totals.countHits = 4000000000u;
    // The summary needs no sorted views, and the tables that do are switched off.
    finishSorting(totals, false);
    RunSettings settings = allOff();
    settings.summary = true;
    // A null leaves the setting at its default, and the label must then be missing from the line,
    // not printed with nothing after it.
    if (c.echoTag) settings.echoTag = c.echoTag;
    if (c.userName) settings.userName = c.userName;
    if (c.countText) settings.countText = c.countText;
    EXPECT_EQ(std::string(c.expected) + CLOSING, report(totals, settings));
  }
}

// A run that saw something of every kind, for the section order.
class FullReportTest : public ReportTest {
 protected:
  void SetUp() override {
    // This override replaces the base version, so the flavor is set only if that one is called
    // here.
    ReportTest::SetUp();
    // The figures agree with each other: the From counts 2 + 1 and the To counts 1 + 2 both give
    // the 3 messages set below. Bob's percentage is given directly, as addUser() works out nothing
    // but the total.
    addUser(totals_, "Ann", 2, 1, 100, 0);
    addUser(totals_, "Bob", 1, 2, 50, 50, 50);
    addSubject(totals_, "Hello", 3);
    addDay(totals_, 1996, 6, 3, 3);
    // 3 June 1996 was a Monday, index 1 when Sunday is 0, which matches the "Mo" expected beside
    // the day.
    totals_.timeCounts.weekdayCounts[1] = 3;
    totals_.timeCounts.writtenHourCounts[10] = 3;
    totals_.timeCounts.receivedHourCounts[11] = 3;
    totals_.messageCount = 3;
    // Must follow the figures: insertOrdered() places each user by the values it has at that
    // moment.
    finishSorting(totals_);
    settings_.sortByQPercent = true;
    settings_.subjesByName = true;
    settings_.subjesByTotal = true;
    settings_.byRecTime = true;
  }

  // The positions of |titles| in |text|, each of which must occur once.
  static std::vector<size_t> positions(const std::string& text,
                                       const std::vector<std::string>& titles) {
    std::vector<size_t> found;
    for (const std::string& title : titles) {
      // For a missing title this is npos, and at + 1 then wraps to 0, so the second search finds
      // nothing either and only the first expectation fails. The entry is still stored, which
      // keeps the positions in step with the titles.
      size_t at = text.find(title);
      EXPECT_NE(std::string::npos, at) << title;
      EXPECT_EQ(std::string::npos, text.find(title, at + 1)) << title;
      found.push_back(at);
    }
    return found;
  }

  RunTotals totals_;
  RunSettings settings_;
};

TEST_F(FullReportTest, SectionsInTheirOrder) {
  std::string text = report(totals_, settings_, 'S');
  // Most entries reach into the body, to a table's corner or the first day, so a title without its
  // content fails. Only the summary lacks a leading line break, because it opens the report.
  std::vector<std::string> titles = {
      " ---- Summary.\n",
      "\n ---- Sorted by name.\n" + cp437("┌"),
      "\n ---- Sorted by From.\n" + cp437("┌"),
      "\n ---- Sorted by To.\n" + cp437("┌"),
      "\n ---- Sorted by Total.\n" + cp437("┌"),
      "\n ---- Sorted by Size.\n" + cp437("┌"),
      "\n ---- Sorted by QPercent.\n" + cp437("┌"),
      "\n ---- Subjes by name.\n" + cp437("┌"),
      "\n ---- Subjes by Total.\n" + cp437("┌"),
      "\n ---- By days.\n 03.06 Mo",
      "\n ---- By WDay.\n Sun",
      "\n ---- By time.\n100%",
      "\n ---- By receive time.\n100%",
      CLOSING,
  };
  std::vector<size_t> at = positions(text, titles);
  EXPECT_EQ(0u, at.front());
  for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << titles[i];
  // The closing line's position plus its length is the end of the text, so nothing may follow it.
  EXPECT_EQ(text.size(), at.back() + std::string(CLOSING).size());
}

// The table by From lists those who wrote to the chosen user and so names him after "To:"; the
// table by To is the reverse. The tables by total and by receive time do not name him.
TEST_F(FullReportTest, UserLinesOnTheTitles) {
  settings_.userName = "Joe\x1b";
  // Only two users exist, so the title shows the limit that was set, not the number of rows.
  settings_.topBySize = 3;
  std::string text = report(totals_, settings_, 'S');
  // Called for its own expectations, that each title occurs exactly once; the positions are not
  // needed.
  positions(text, {
                      "\n ---- Sorted by From.  To: Joe?.\n" + cp437("┌"),
                      "\n ---- Sorted by To.  From: Joe?.\n" + cp437("┌"),
                      "\n ---- Sorted by Total.\n" + cp437("┌"),
                      "\n ---- Sorted by Size.  To: Joe?.  Top 3.\n" + cp437("┌"),
                      "\n ---- Sorted by QPercent.  To: Joe?.\n" + cp437("┌"),
                      "\n ---- By days.  User: Joe?\n",
                      "\n ---- By WDay.  User: Joe?\n",
                      "\n ---- By time.  User: Joe?\n",
                      "\n ---- By receive time.\n",
                  });
  // The escape byte must be masked wherever the name is printed, not just in the titles listed
  // above.
  EXPECT_EQ(std::string::npos, text.find('\x1b'));
}

TEST_F(FullReportTest, SummaryOffStartsWithTheEmptyLineOfTheNextSection) {
  settings_.summary = false;
  std::string text = report(totals_, settings_);
  EXPECT_EQ(0u, text.find("\n ---- Sorted by name.\n"));
}

TEST_F(FullReportTest, EachSwitchLeavesItsSectionOut) {
  struct Case {
    const char* title;
    bool RunSettings::*field;
  } cases[] = {
      {" ---- Summary.", &RunSettings::summary},
      {" ---- Sorted by name.", &RunSettings::sortByName},
      {" ---- Sorted by To.", &RunSettings::sortByTo},
      {" ---- Sorted by Total.", &RunSettings::sortByTotal},
      {" ---- Sorted by Size.", &RunSettings::sortBySize},
      {" ---- Sorted by QPercent.", &RunSettings::sortByQPercent},
      {" ---- Subjes by name.", &RunSettings::subjesByName},
      {" ---- Subjes by Total.", &RunSettings::subjesByTotal},
      {" ---- By days.", &RunSettings::byDays},
      {" ---- By WDay.", &RunSettings::byWDay},
      {" ---- By time.", &RunSettings::byTime},
      {" ---- By receive time.", &RunSettings::byRecTime},
  };
  // The baseline: a title must be present here, or its absence further down would prove nothing
  // about the switch. The letter 'S' is needed for the receive times to be in it.
  std::string full = report(totals_, settings_, 'S');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_NE(std::string::npos, full.find(c.title));
    // A fresh copy for each case, so that exactly one switch differs from the full report.
    RunSettings settings = settings_;
    settings.*c.field = false;
    std::string text = report(totals_, settings, 'S');
    EXPECT_EQ(std::string::npos, text.find(c.title));
  }
}

// The receive hours are filled and their switch is on, so the base letter alone decides.
TEST_F(FullReportTest, ReceiveTimeOnlyForTheStatDataFile) {
  for (char baseType : {'M', 'J', 'Q', 'O'}) {
    SCOPED_TRACE(baseType);
    EXPECT_EQ(std::string::npos, report(totals_, settings_, baseType).find("By receive time"));
  }
  EXPECT_NE(std::string::npos, report(totals_, settings_, 'S').find("By receive time"));
}

TEST_F(ReportTest, SectionsWithNothingToShowAreLeftOut) {
  // A chosen user to whom others wrote: user tables but no time statistics,
  // and no To count.
  RunTotals totals;
  addUser(totals, "Ann", 2);
  addUser(totals, "Bob", 1);
  // Both users enter the view by To although their To count is 0; the table must skip them when it
  // is drawn.
  finishSorting(totals);
  RunSettings settings;
  settings.userName = "Joe";
  // With this switch and the letter 'S' nothing but the lack of counted messages keeps the receive
  // times out.
  settings.byRecTime = true;
  std::string text = report(totals, settings, 'S');
  EXPECT_EQ(0u, text.find("\n ---- Sorted by name.\n"));
  for (const char* absent : {"Summary", "Subjes", "By days", "By WDay", "By time", "By receive"}) {
    EXPECT_EQ(std::string::npos, text.find(absent)) << absent;
  }
  // The To table is printed with its borders and no row.
  std::string rule = testing_report::repeat("─", 59);
  // The text runs on to the next title, so no row or note can stand between the borders. The
  // heading " -> " and its 55 spaces fill the 59 places of the rule.
  EXPECT_NE(std::string::npos, text.find(cp437("\n ---- Sorted by To.  From: Joe.\n"
                                               "┌────┬────┬──────┬" +
                                               rule +
                                               "┐\n"
                                               "│  ⁿ │ Name│  To  │ -> " +
                                               std::string(55, ' ') +
                                               "│\n"
                                               "├────┼────┼──────┼" +
                                               rule +
                                               "┤\n"
                                               "└────┴────┴──────┴" +
                                               rule +
                                               "┘\n"
                                               "\n ---- Sorted by Total.\n")));
}

}  // namespace
}  // namespace arvelt
