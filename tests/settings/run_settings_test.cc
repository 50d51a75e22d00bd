// The settings record: defaults, the switch keywords and the one-letter
// options, with the exact echo and error line of every token.

#include "settings/run_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/dates.h"
#include "settings/console_capture.h"

namespace arvelt {
namespace {

// Applies |tokens| in order to |settings| and returns the console text.
std::string applyAll(RunSettings& settings, const std::vector<const char*>& tokens) {
  // The capture must exist before the first token is applied, because the echo is written during
  // applyKeyword().
  ConsoleCapture console;
  // An error does not end the loop: "m13" followed by "M" gives two error lines. Failures are seen
  // through the text alone, as the result of the call is not used.
  for (const char* token : tokens) applyKeyword(settings, token);
  return console.take();
}

std::vector<int32_t> tops(const RunSettings& s) {
  // The order matters, because the expected lists below are written by position: From is 0, To is
  // 1, Total is 2, and so on up to Original at 10. A count added here changes the length 11 used
  // throughout these tests.
  return {s.topByFrom,     s.topByTo,          s.topByTotal,   s.topBySize,
          s.topByQPercent, s.topSubjesByTotal, s.topByNet,     s.topByNode,
          s.topPrograms,   s.topByQuoters,     s.topByOriginal};
}

TEST(RunSettingsTest, Defaults) {
  RunSettings s;
  EXPECT_TRUE(s.summary && s.sortByName && s.sortByFrom && s.sortByTo && s.sortByTotal &&
              s.sortBySize && s.byDays && s.byWDay && s.byTime);
  EXPECT_FALSE(s.sortByQPercent || s.subjesByName || s.subjesByTotal || s.byRecTime);
  EXPECT_EQ(ReportForm::kText, s.reportForm);
  // All eleven counts start without a limit. NO_LIMIT is -1, which is why the lists below are
  // filled with that number.
  EXPECT_EQ(std::vector<int32_t>(11, NO_LIMIT), tops(s));
  EXPECT_EQ(0xFF, s.statMask);
  // The name, tag and text are optionals, tested here for being unset, which differs from being
  // empty: "EchoTag:" later sets an empty tag.
  EXPECT_FALSE(s.userName || s.echoTag || s.countText || s.periodSet);
}

// Every switch keyword reaches its own field and, where it has one, its own
// top count; the echo names the keyword as spelled in the table.
TEST(RunSettingsTest, EverySwitchKeywordSetsItsOwnFields) {
  // The member pointers let one loop reach a different field for each keyword. A null top marks a
  // keyword that takes no count.
  struct Switch {
    const char* keyword;
    bool RunSettings::*field;
    int32_t RunSettings::*top;
  } switches[] = {
      {"Summary", &RunSettings::summary, nullptr},
      {"SortByName", &RunSettings::sortByName, nullptr},
      {"SortByFrom", &RunSettings::sortByFrom, &RunSettings::topByFrom},
      {"SortByTotal", &RunSettings::sortByTotal, &RunSettings::topByTotal},
      {"SortByTo", &RunSettings::sortByTo, &RunSettings::topByTo},
      {"SortBySize", &RunSettings::sortBySize, &RunSettings::topBySize},
      {"SortByQPercent", &RunSettings::sortByQPercent, &RunSettings::topByQPercent},
      {"SubjesByName", &RunSettings::subjesByName, nullptr},
      {"SubjesByTotal", &RunSettings::subjesByTotal, &RunSettings::topSubjesByTotal},
      {"ByDays", &RunSettings::byDays, nullptr},
      {"ByWDay", &RunSettings::byWDay, nullptr},
      {"ByTime", &RunSettings::byTime, nullptr},
      {"ByRecTime", &RunSettings::byRecTime, nullptr},
      {"SortByNet", &RunSettings::sortByNet, &RunSettings::topByNet},
      {"SortByNode", &RunSettings::sortByNode, &RunSettings::topByNode},
      {"Programs", &RunSettings::programs, &RunSettings::topPrograms},
      {"SortByQuoters", &RunSettings::sortByQuoters, &RunSettings::topByQuoters},
      {"SortByOriginal", &RunSettings::sortByOriginal, &RunSettings::topByOriginal},
  };
  for (const Switch& sw : switches) {
    SCOPED_TRACE(sw.keyword);
    std::string keyword = sw.keyword;
    // A new record for each keyword, so that no count set for an earlier one can hide a mistake.
    RunSettings s;
    std::string off = keyword + "-";
    // Off comes first because many switches are on by default; only from the off state does the
    // later "On" prove that the keyword changed its field.
    EXPECT_EQ(keyword + ": Off\n", applyAll(s, {off.c_str()}));
    EXPECT_FALSE(s.*sw.field);
    std::string on = keyword + ":7";
    // ":7" is given to every keyword, but those without a count must accept it silently:
    // "Summary:7" echoes "Summary: On", "SortByTo:7" echoes "SortByTo: On Top: 7".
    std::string echo = keyword + ": On" + (sw.top != nullptr ? " Top: 7" : "") + "\n";
    EXPECT_EQ(echo, applyAll(s, {on.c_str()}));
    EXPECT_TRUE(s.*sw.field);

    // The expected record is a default one with a single count changed. Comparing all eleven
    // counts also catches a number that lands in the wrong table, such as the 7 of SortByTotal
    // stored for SortByTo.
    RunSettings expected;
    expected.*sw.field = true;
    if (sw.top != nullptr) expected.*sw.top = 7;
    EXPECT_EQ(tops(expected), tops(s));
  }
}

// Tokens applied in order to a default record, the exact console text they produce, and a check of
// the record afterwards.
struct KeywordCase {
  const char* name;
  std::vector<const char*> tokens;
  std::string echo;
  std::function<void(const RunSettings&)> check;
};

TEST(RunSettingsTest, KeywordAndOptionEchoes) {
  // The lambdas below capture this list by reference, so it has to be declared before the cases
  // and outlive them.
  const std::vector<int32_t> untouched(11, NO_LIMIT);
  // Html and Json share one field, so switching one on replaces the other, while switching one off
  // changes nothing unless it is the current form: after "Json", "Html-" leaves kJson and "Json-"
  // goes back to kText. Underscores become blanks in the user name and the counted text but stay
  // in the echo tag. NoSubjes must match whole, unlike the switch keywords, which allow trailing
  // text.
  const KeywordCase cases[] = {
      {"switch off", {"summary-"}, "Summary: Off\n", [](auto& s) { EXPECT_FALSE(s.summary); }},
      {"upper case",
       {"Summary-", "SUMMARY"},
       "Summary: Off\nSummary: On\n",
       [](auto& s) { EXPECT_TRUE(s.summary); }},
      {"plus", {"ByRecTime+"}, "ByRecTime: On\n", [](auto& s) { EXPECT_TRUE(s.byRecTime); }},
      {"top of one table",
       {"SortByFrom:20"},
       "SortByFrom: On Top: 20\n",
       [](auto& s) {
         // Only the first place, From, takes the 20.
         EXPECT_EQ((std::vector<int32_t>{20, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}), tops(s));
       }},
      {"trailing text",
       {"SortByFromXYZ"},
       "SortByFrom: On\n",
       [&](auto& s) { EXPECT_EQ(untouched, tops(s)); }},
      {"count after a keyword without one",
       {"Summary:5"},
       "Summary: On\n",
       [&](auto& s) { EXPECT_EQ(untouched, tops(s)); }},
      {"off keeps the count",
       {"SortByFrom-:5"},
       "SortByFrom: Off\n",
       [&](auto& s) {
         // The minus sign is read right after the keyword, and the ":5" behind it is then not
         // used, so the count stays without a limit.
         EXPECT_FALSE(s.sortByFrom);
         EXPECT_EQ(untouched, tops(s));
       }},
      {"total before to",
       {"SortByTotal:5"},
       "SortByTotal: On Top: 5\n",
       [](auto& s) {
         // "SortByTo" is the beginning of "SortByTotal", and trailing text after a keyword is
         // allowed. If the shorter word were tried first, this token would switch on the To table;
         // the 5 must stand at position 2, not 1.
         EXPECT_EQ((std::vector<int32_t>{-1, -1, 5, -1, -1, -1, -1, -1, -1, -1, -1}), tops(s));
       }},
      {"to",
       {"SortByTo:5"},
       "SortByTo: On Top: 5\n",
       [](auto& s) {
         // The counterpart of the case above: the shorter keyword must still reach its own count,
         // at position 1.
         EXPECT_EQ((std::vector<int32_t>{-1, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1}), tops(s));
       }},
      {"count without digits",
       {"SortByQPercent:x"},
       "SortByQPercent: On Top: 0\n",
       [](auto& s) {
         // This table is off by default, so the check shows that a count without digits does not
         // keep the keyword from switching it on.
         EXPECT_TRUE(s.sortByQPercent);
         // Text without digits reads as 0, which is stored as it is and is not NO_LIMIT. The "t"
         // option is stricter: "t0" and "tx" are errors and change nothing.
         EXPECT_EQ(0, s.topByQPercent);
       }},
      {"count read like atoi",
       {"SubjesByTotal: -12abc"},
       "SubjesByTotal: On Top: -12\n",
       [](auto& s) { EXPECT_EQ(-12, s.topSubjesByTotal); }},
      {"no subjects",
       {"NoSubjes"},
       "Subj list: off\n",
       [](auto& s) { EXPECT_EQ(0xF7, s.statMask); }},
      {"no subjects lower case",
       {"nosubjes"},
       "Subj list: off\n",
       [](auto& s) { EXPECT_EQ(0xF7, s.statMask); }},
      {"no subjects with a suffix",
       {"NoSubjes-"},
       "Param \"NoSubjes-\" ignored.\n",
       [](auto& s) { EXPECT_EQ(0xFF, s.statMask); }},
      {"echo tag without colon",
       {"EchoTag"},
       "Error: EchoTag\n",
       [](auto& s) { EXPECT_FALSE(s.echoTag); }},
      {"echo tag with another letter",
       {"EchoTagX"},
       "Error: EchoTagX\n",
       [](auto& s) { EXPECT_FALSE(s.echoTag); }},
      {"empty echo tag", {"EchoTag:"}, "EchoTag = \n", [](auto& s) { EXPECT_EQ("", *s.echoTag); }},
      {"echo tag keeps underscores",
       {"echotag:R50_SYSOP"},
       "EchoTag = R50_SYSOP\n",
       [](auto& s) { EXPECT_EQ("R50_SYSOP", *s.echoTag); }},
      {"html on",
       {"html"},
       "Html: On\n",
       [](auto& s) { EXPECT_EQ(ReportForm::kHtml, s.reportForm); }},
      {"json switches html off",
       {"Html+", "JSON"},
       "Html: On\nJson: On\n",
       [](auto& s) { EXPECT_EQ(ReportForm::kJson, s.reportForm); }},
      {"html switches json off",
       {"Json", "Html:3"},
       "Json: On\nHtml: On\n",
       [](auto& s) { EXPECT_EQ(ReportForm::kHtml, s.reportForm); }},
      {"off of the other form keeps this one",
       {"Json", "Html-"},
       "Json: On\nHtml: Off\n",
       [](auto& s) { EXPECT_EQ(ReportForm::kJson, s.reportForm); }},
      {"off leaves the other off",
       {"Json", "Html-", "Json-"},
       "Json: On\nHtml: Off\nJson: Off\n",
       [](auto& s) { EXPECT_EQ(ReportForm::kText, s.reportForm); }},
      {"show path",
       {"showpath", "ShowPath-", "SHOWPATH"},
       "ShowPath: On\nShowPath: Off\nShowPath: On\n",
       [](auto& s) { EXPECT_TRUE(s.showPath && s.reportForm == ReportForm::kText); }},
      {"top of all tables",
       {"t10"},
       "Top = 10\n",
       [](auto& s) { EXPECT_EQ(std::vector<int32_t>(11, 10), tops(s)); }},
      {"top zero", {"t0"}, "Error: t0\n", [&](auto& s) { EXPECT_EQ(untouched, tops(s)); }},
      {"top without digits",
       {"tx"},
       "Error: tx\n",
       [&](auto& s) { EXPECT_EQ(untouched, tops(s)); }},
      {"top back to no limit",
       {"T10", "t-1"},
       "Top = 10\nTop = -1\n",
       [&](auto& s) { EXPECT_EQ(untouched, tops(s)); }},
      {"top switches no table on",
       {"SortByQPercent-", "t5"},
       "SortByQPercent: Off\nTop = 5\n",
       [](auto& s) { EXPECT_FALSE(s.sortByQPercent); }},
      {"top then one table",
       {"t10", "SortByFrom:3"},
       "Top = 10\nSortByFrom: On Top: 3\n",
       [](auto& s) {
         // The tokens work in order: "t10" fills all eleven counts, then "SortByFrom:3" replaces
         // the first. The next case turns the order round and ends with 10 everywhere.
         EXPECT_EQ((std::vector<int32_t>{3, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}), tops(s));
       }},
      {"one table then top",
       {"SortByFrom:3", "t10"},
       "SortByFrom: On Top: 3\nTop = 10\n",
       [](auto& s) { EXPECT_EQ(std::vector<int32_t>(11, 10), tops(s)); }},
      {"user alone", {"u"}, "Error: u\n", [](auto& s) { EXPECT_FALSE(s.userName); }},
      {"user",
       {"uAlpha_Beta"},
       "User = Alpha Beta\n",
       [](auto& s) { EXPECT_EQ("Alpha Beta", *s.userName); }},
      {"later user replaces",
       {"UFirst", "uSecond_One"},
       "User = First\nUser = Second One\n",
       [](auto& s) { EXPECT_EQ("Second One", *s.userName); }},
      {"count alone", {"c"}, "Error: c\n", [](auto& s) { EXPECT_FALSE(s.countText); }},
      {"count",
       {"cAny_String", "x"},
       "Count = Any String\nParam \"x\" ignored.\n",
       [](auto& s) { EXPECT_EQ("Any String", *s.countText); }},
      {"percent signs are text",
       {"c%s%n", "x%d"},
       "Count = %s%n\nParam \"x%d\" ignored.\n",
       [](auto& s) { EXPECT_EQ("%s%n", *s.countText); }},
      {"unknown", {"x"}, "Param \"x\" ignored.\n", [](auto&) {}},
      {"leading dash is kept",
       {"-t10"},
       "Param \"-t10\" ignored.\n",
       [&](auto& s) { EXPECT_EQ(untouched, tops(s)); }},
      {"empty token", {""}, "Param \"\" ignored.\n", [](auto&) {}},
      {"only A to Z fold", {"\xF4summary"}, "Param \"\xF4summary\" ignored.\n", [](auto&) {}},
  };
  for (const KeywordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the defaults, so the cases can be moved or removed freely.
    RunSettings s;
    // The tokens are applied inside this comparison, so it has to come before the check that looks
    // at the record.
    EXPECT_EQ(c.echo, applyAll(s, c.tokens));
    c.check(s);
  }
}

// Holds the clock still during a test, because a period such as "m3" names no year and takes it
// from the current date.
class RunSettingsPeriodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing the whole structure gives the fields not set below, such as the seconds, a defined
    // value before the conversion.
    std::tm today = {};
    today.tm_mday = 15;
    // Months count from 0, so 2 is March; the year below counts from 1900, so 96 is 1996.
    today.tm_mon = 2;
    today.tm_year = 96;
    today.tm_hour = 12;
    setClockForTesting(true, timeToSeconds(today));
  }
  // Runs even when a test has failed, so the fixed time does not reach other tests in this
  // process.
  void TearDown() override { setClockForTesting(false, 0); }
};

TEST_F(RunSettingsPeriodTest, PeriodEchoAndFailedPeriodKeepsTheEarlierOne) {
  RunSettings s;
  // Today is 15 March in this test, yet the period covers the whole month and is not cut off at
  // the current day.
  EXPECT_EQ("Date: Fri Mar  1 00:00:00 1996 - Sun Mar 31 23:59:59 1996\n", applyAll(s, {"m3"}));
  EXPECT_TRUE(s.periodSet);
  EXPECT_EQ(825638400u, s.periodStart);  // 1 March 1996 00:00:00
  // The end is the last second inside the period: 31 days of 86400 seconds are 2678400, and the
  // end lies 2678399 after the start.
  EXPECT_EQ(828316799u, s.periodEnd);    // 31 March 1996 23:59:59

  // The same record is used again on purpose. Month 13 and a missing month both fail, and the
  // period set by "m3" must survive them unchanged.
  EXPECT_EQ("Error: m13\nError: M\n", applyAll(s, {"m13", "M"}));
  EXPECT_TRUE(s.periodSet);
  EXPECT_EQ(825638400u, s.periodStart);
  EXPECT_EQ(828316799u, s.periodEnd);

  // A record that never had a period shows the other side: a failed option must not mark one as
  // set.
  RunSettings fresh;
  EXPECT_EQ("Error: mx\n", applyAll(fresh, {"mx"}));
  EXPECT_FALSE(fresh.periodSet);
}

}  // namespace
}  // namespace arvelt
