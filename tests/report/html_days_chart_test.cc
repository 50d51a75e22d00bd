// "By days" of a long period: the days laid on a calendar with the months
// summed, and the chart whose columns rise to each day's count.

#include "report/html_days_chart.h"

#include <gtest/gtest.h>

#include <string>

#include "report/day_calendar.h"
#include "report/html_page.h"
#include "report_test_support.h"

namespace arvelt {
namespace {

using testing_report::addDay;
using testing_report::finishSorting;

// 2024-02-28 (2), 2024-03-01 (5), then 2024-05-02 (1): a leap day between
// the first two and a gap of two months before the last.
class DayCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addDay(totals_, 2024, 2, 28, 2);
    addDay(totals_, 2024, 3, 1, 5);
    addDay(totals_, 2024, 5, 2, 1);
    finishSorting(totals_);
  }
  RunTotals totals_;
};

TEST_F(DayCalendarTest, DaysTakeTheirPlacesAndMonthsSumThem) {
  DayCalendar calendar = dayCalendar(totals_.days);
  ASSERT_EQ(3u, calendar.days.size());
  EXPECT_EQ(0u, calendar.days[0].index);
  EXPECT_EQ(2u, calendar.days[1].index);
  EXPECT_EQ(64u, calendar.days[2].index);
  EXPECT_EQ(5, calendar.days[1].count);
  EXPECT_EQ(65u, calendar.span);
  struct Expected {
    int32_t month;
    uint32_t firstIndex;
    int64_t messages;
    int32_t days;
  } expected[] = {{2, 0, 2, 1}, {3, 2, 5, 1}, {4, 33, 0, 0}, {5, 63, 1, 1}};
  ASSERT_EQ(std::size(expected), calendar.months.size());
  for (size_t m = 0; m < calendar.months.size(); ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(2024, calendar.months[m].year);
    EXPECT_EQ(expected[m].month, calendar.months[m].month);
    EXPECT_EQ(expected[m].firstIndex, calendar.months[m].firstIndex);
    EXPECT_EQ(expected[m].messages, calendar.months[m].messages);
    EXPECT_EQ(expected[m].days, calendar.months[m].days);
  }
}

TEST_F(DayCalendarTest, ChartColumnsRiseToEachCountAndMonthsWithMessagesAreRows) {
  HtmlPage page(0);
  printHtmlDaysChart(page, totals_, "User: Ann");
  const std::string& html = page.html();
  EXPECT_EQ(0u, html.find("<section id=\"by-days\">\n<h2>By days <span class=\"note\">User: Ann"));
  // A plane 65 days wide and 5 messages high; the empty day and the gap
  // are at the foot.
  EXPECT_NE(std::string::npos, html.find("viewBox=\"0 -5 65 5\""));
  EXPECT_NE(std::string::npos, html.find("d=\"M0 0V-2h1V0H2V-5h1V0H64V-1h1V0z\""));
  EXPECT_NE(std::string::npos, html.find(">Feb</text><text x=\"0.00%\" dx=\"2\" y=\"30\">2024<"));
  EXPECT_NE(std::string::npos, html.find("<tr><td><time>2024-03</time><td>5<td>1\n"));
  EXPECT_EQ(std::string::npos, html.find("2024-04</time>"));
  EXPECT_NE(std::string::npos, html.find("<tr><td><time>2024-05</time><td>1<td>1\n"));
}

TEST(DayCalendarEdgeTest, AnUndatedDayTakesTheNextPlace) {
  RunTotals totals;
  addDay(totals, 2024, 3, 1, 1);
  std::tm undated{};
  undated.tm_year = 300;  // past the calendar's range
  listDay(totals, undated)->count = 4;
  finishSorting(totals);
  DayCalendar calendar = dayCalendar(totals.days);
  ASSERT_EQ(2u, calendar.days.size());
  EXPECT_EQ(calendar.days[0].index + 1, calendar.days[1].index);
  EXPECT_EQ(2u, calendar.span);
  EXPECT_LE(calendar.months.size(), 2000u);
  int64_t sum = 0;
  for (const CalendarMonth& month : calendar.months) sum += month.messages;
  EXPECT_EQ(5, sum);
}

}  // namespace
}  // namespace arvelt
