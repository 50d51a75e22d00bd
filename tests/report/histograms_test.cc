// "By days", "By WDay" and the hour charts.

#include "report/histograms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report.h"
#include "report_test_support.h"

namespace arvelt {
namespace {

using testing_report::addDay;
using testing_report::cp437;
using testing_report::finishSorting;
using testing_report::repeat;

// These tests fill day, weekday or hour counters, let a report function print its chart through a
// TextSink into a string, and compare that string with a whole expected chart. Day totals go
// through finishSorting before they are printed. The string is read while the sink still exists,
// so output has to reach it without waiting for the sink's destructor. The bar charts also need a
// scratch buffer of BAR_BUFFER_SIZE from the caller, which the hour chart does without.
std::string byDays(RunTotals& totals, const RunSettings& settings) {
  std::string text;
  TextSink sink(&text);
  char bar[BAR_BUFFER_SIZE];
  printByDays(totals, settings, bar, sink);
  return text;
}

// Days go in out of date order and must come out sorted. Bars are scaled so that the busiest day
// fills 60 cells: 50 of 100 gives 30 cells and 3 of 100 gives 1.8, cut to one. A day that has
// messages but less than a whole cell, 1 of 100 or 0.6, still shows a corner mark.
TEST(ByDaysTest, GapsGiveFillerOrBreakLines) {
  RunTotals totals;
  addDay(totals, 1996, 6, 8, 100);  // busiest
  addDay(totals, 1996, 6, 3, 50);
  addDay(totals, 1996, 6, 22, 3);
  addDay(totals, 1996, 6, 4, 1);
  addDay(totals, 1996, 6, 20, 25);
  finishSorting(totals);
  RunSettings settings;
  // The control character in the name must reach the heading as a question mark.
  settings.userName = "Joe\x1b";
  EXPECT_EQ(cp437("\n ---- By days.  User: Joe?\n"
                  " 03.06 Mo  50 │" +
                  repeat("▄", 30) + "\n" +  // gap 1
                  " 04.06 Tu   1 │┌\n"      // gap 4
                  " 05.06 We     │\n"
                  " 06.06 Th     │\n"
                  " 07.06 Fr     │\n"
                  " 08.06 Sa 100 │" +
                  repeat("▄", 60) + "\n" +  // gap 12
                  "              |\n"
                  " 20.06 Th  25 │" +
                  repeat("▄", 15) + "\n" +  // gap 2
                  " 21.06 Fr     │\n"
                  " 22.06 Sa   3 │▄\n"
                  "              └" +
                  repeat("─", 61) + "->\n"),
            byDays(totals, settings));
}

// The gap of 3 days prints both missing dates across the new year, while 5 days give a single
// undated break line. Together with the gap of 4 above, this pins the limit between the two forms.
TEST(ByDaysTest, FillerLinesCrossTheYearAndFiveDaysBreak) {
  RunTotals totals;
  addDay(totals, 1999, 12, 30, 4);
  addDay(totals, 2000, 1, 2, 2);
  addDay(totals, 2000, 1, 7, 1);
  finishSorting(totals);
  EXPECT_EQ(cp437("\n ---- By days.\n"
                  " 30.12 Th   4 │" +
                  repeat("▄", 60) + "\n" +  // gap 3
                  " 31.12 Fr     │\n"
                  " 01.01 Sa     │\n"
                  " 02.01 Su   2 │" +
                  repeat("▄", 30) + "\n" +  // gap 5
                  "              |\n"
                  " 07.01 Fr   1 │" +
                  repeat("▄", 15) + "\n" + "              └" + repeat("─", 61) + "->\n"),
            byDays(totals, RunSettings()));
}

TEST(ByWDayTest, OneBarPerWeekday) {
  RunTotals totals;
  finishSorting(totals);
  // Index 0 is Sunday. With 100 as the busiest weekday, 50 gives 30 cells, 25 gives 15, and 1
  // gives only the corner mark. Unlike the day chart, each row is padded with blanks to 60 cells.
  int32_t counts[7] = {0, 50, 25, 0, 1, 0, 100};
  std::copy(counts, counts + 7, totals.timeCounts.weekdayCounts);
  RunSettings settings;
  std::string text;
  TextSink sink(&text);
  char bar[BAR_BUFFER_SIZE];
  printByWDay(totals, settings, bar, sink);
  EXPECT_EQ(cp437("\n ---- By WDay.\n"
                  " Sun │" +
                  std::string(60, ' ') + "\n" + " Mon │" + repeat("▄", 30) + std::string(30, ' ') +
                  "\n" + " Tue │" + repeat("▄", 15) + std::string(45, ' ') + "\n" + " Wed │" +
                  std::string(60, ' ') + "\n" + " Thu │┌" + std::string(59, ' ') + "\n" + " Fri │" +
                  std::string(60, ' ') + "\n" + " Sat │" + repeat("▄", 60) + "\n" + "     └" +
                  repeat("─", 66) + "->\n"),
            text);

  settings.userName = "Ann";
  // The sink keeps writing to the same string, so the first chart must be emptied out for the new
  // heading to be found at position 0.
  text.clear();
  printByWDay(totals, settings, bar, sink);
  EXPECT_EQ(0u, text.find("\n ---- By WDay.  User: Ann\n Sun "));
}

// The expected chart from a picture of its 20 rows, top first: per hour
// '#' a filled cell, '.' the dotted grid and ' ' a blank cell. |labels|
// are the margins of rows 20, 15, 10 and 5.
std::string chart(const char* title, const std::vector<const char*>& labels,
                  const std::vector<std::string>& rows) {
  std::string text = title;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows run from the top, so indexes 0, 5, 10 and 15 are rows 20, 15, 10 and 5, and a 20-row
    // picture needs exactly four labels.
    text += i % 5 == 0 ? labels[i / 5] : "    │";
    // Each hour is three columns wide, matching the axis ticks and the hour numbers below.
    for (char cell : rows[i]) text += cell == '#' ? "▐█ " : cell == '.' ? " · " : "   ";
    text += "\n";
  }
  text += "    └" + repeat("─┬─", 24) + ">\n     ";
  text += " 0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 \n";
  return cp437(text);
}

// The reference to an array of 24 makes the compiler reject counters of another length.
std::string hourChart(const int32_t (&counts)[24], const char* title) {
  std::string text;
  TextSink sink(&text);
  printHourHistogram(counts, title, sink);
  return text;
}

// The top label is full against all messages: 16 × 100 ÷ 20 = 80. A bar's height is count × 20 ÷
// full, cut down: 15 × 20 ÷ 16 = 18.75 gives 18 rows, and 5 × 20 ÷ 16 = 6.25 gives 6.
TEST(HourChartTest, FifteenAtElevenAndFiveAtTen) {
  // percent 75, scaled 76, full 16: hour 11 reaches row 18, hour 10 row 6.
  int32_t counts[24] = {};
  counts[11] = 15;
  counts[10] = 5;
  const std::string dotted = "........................";
  const std::string blank = "                        ";
  // The position in the string is the hour, counted from 0, so each picture row must keep its 24
  // characters.
  const std::string eleven = "           #            ";
  const std::string both = "          ##            ";
  EXPECT_EQ(chart("\n ---- By time.\n", {" 80%┬", " 60%┼", " 40%┼", " 20%┼"},
                  {
                      dotted,
                      blank,
                      eleven,
                      eleven,
                      eleven,  // 20-16
                      "...........#............",
                      eleven,
                      eleven,
                      eleven,
                      eleven,  // 15-11
                      "...........#............",
                      eleven,
                      eleven,
                      eleven,
                      both,  // 10-6
                      "..........##............",
                      both,
                      both,
                      both,
                      both,  // 5-1
                  }),
            hourChart(counts, "\n ---- By time.\n"));
}

TEST(HourChartTest, OneMessageAtFive) {
  // percent 100, scaled 100, full 1: hour 5 fills every row.
  int32_t counts[24] = {};
  counts[5] = 1;
  const std::string labelled = ".....#..................";
  const std::string plain = "     #                  ";
  std::vector<std::string> rows;
  for (int row = 20; row >= 1; --row) rows.push_back(row % 5 == 0 ? labelled : plain);
  EXPECT_EQ(chart("title\n", {"100%┬", " 75%┼", " 50%┼", " 25%┼"}, rows),
            hourChart(counts, "title\n"));
}

// Only row 15 tells the two orders of division apart: 66 × 15 ÷ 20 = 49.5 is cut to 49, while
// dividing once at the end would give 50. The other three labels come out the same either way.
TEST(HourChartTest, LabelsTruncateThePercentOfFullFirst) {
  // percent 33, scaled 36, full 2; 2 × 100 ÷ 3 = 66 before the row
  // factor, so row 15 reads 49, not 50. Each hour reaches row 10.
  int32_t counts[24] = {1, 1, 1};
  const std::string dotted = "........................";
  const std::string blank = "                        ";
  const std::string filledDotted = "###.....................";
  const std::string filled = "###                     ";
  std::vector<std::string> rows;
  for (int row = 20; row >= 1; --row) {
    bool labelled = row % 5 == 0;
    if (row > 10) rows.push_back(labelled ? dotted : blank);
    if (row <= 10) rows.push_back(labelled ? filledDotted : filled);
  }
  EXPECT_EQ(chart("t\n", {" 66%┬", " 49%┼", " 33%┼", " 16%┼"}, rows), hourChart(counts, "t\n"));
}

TEST(HourChartTest, NothingAtAllWithoutMessages) {
  int32_t counts[24] = {};
  EXPECT_EQ("", hourChart(counts, "\n ---- By time.\n"));
  // Counters that wrapped: a sum of 0, and a chart whose top is 0.
  counts[3] = 5;
  counts[4] = -5;
  // Empty means that even the title is left out.
  EXPECT_EQ("", hourChart(counts, "\n ---- By time.\n"));
  counts[3] = 10;
  // The sum is now −29990, so a check for a zero sum alone would not catch this case; the largest
  // count, 10 × 100 ÷ −29990, cuts to 0 percent.
  counts[4] = -30000;
  EXPECT_EQ("", hourChart(counts, "\n ---- By time.\n"));
}

}  // namespace
}  // namespace arvelt
