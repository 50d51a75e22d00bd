// The report as a web page: its sections, rows and bars against the same
// statistics the text report reads, the conditions that leave sections
// out, and the escaping of every stored and given text.

#include "report/html_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/flavor.h"
#include "report/html_page.h"
#include "report_test_support.h"
#include "settings/run_settings.h"

namespace arvelt {
namespace {

using testing_report::addDay;
using testing_report::addSubject;
using testing_report::addUser;
using testing_report::finishSorting;

std::string page(RunTotals& totals, const RunSettings& settings, char baseType = 'J',
                 const std::string& path = "/fido/sysop") {
  BaseSelection selection;
  selection.baseType = baseType;
  selection.basePath = path;
  std::string html;
  TextSink sink(&html);
  printHtmlReport(totals, selection, settings, sink);
  return html;
}

size_t occurrences(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// The ids of the page's sections, in order.
std::vector<std::string> sectionIds(const std::string& html) {
  std::vector<std::string> ids;
  const std::string start = "<section id=\"";
  for (size_t at = html.find(start); at != std::string::npos; at = html.find(start, at + 1)) {
    size_t from = at + start.size();
    ids.push_back(html.substr(from, html.find('"', from) - from));
  }
  return ids;
}

// The markup of the section |id|, "" when the page has none.
std::string section(const std::string& html, const std::string& id) {
  size_t start = html.find("<section id=\"" + id + "\">");
  if (start == std::string::npos) return "";
  return html.substr(start, html.find("</section>", start) - start);
}

// The thousands separator of the page's figures, U+2009.
const std::string THIN = "\xE2\x80\x89";

const char* const SECTION_IDS[] = {
    "summary",
    "sorted-by-name",
    "sorted-by-from",
    "sorted-by-to",
    "sorted-by-total",
    "sorted-by-size",
    "sorted-by-qpercent",
    "subjes-by-name",
    "subjes-by-total",
    "by-days",
    "by-wday",
    "by-time",
    "by-receive-time",
};

TEST(HtmlTextTest, EscapesMarkupAndControlBytesAndConvertsTheCodePage) {
  struct Case {
    const char* stored;
    int codepage;
    const char* expected;
  } cases[] = {
      {"<script>alert(1)</script>", 0, "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", 437, "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"&amp; 'x'", 0, "&amp;amp; &#39;x&#39;"},
      {"\x1b[31mRed\x07\t\r\n\x7f", 0, "?[31mRed?????"},
      {"J\x94rg M\x81ller \x8e\xe1", 437, "J\xC3\xB6rg M\xC3\xBCller \xC3\x84\xC3\x9F"},
      {"\x80\xE0", 866, "\xD0\x90\xD1\x80"},  // CP866 А р
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string html = "kept ";
    appendHtmlText(html, c.stored, c.codepage);
    EXPECT_EQ(std::string("kept ") + c.expected, html);
  }
}

// A run that saw something of every kind.
class HtmlReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramFlavor(FLAVOR_ARVELT2);
    addUser(totals_, "Ann", 4, 1, 400, 100, 20);
    addUser(totals_, "Bob", 1, 3, 50, 50, 50);
    addUser(totals_, "Cy", 0, 1);
    addSubject(totals_, "Hello", 3);
    addSubject(totals_, "Zebra", 1);
    addSubject(totals_, "Apple", 1);
    // 1st and 2nd, then two missing days before the 5th, then a break.
    addDay(totals_, 2024, 3, 1, 2);
    addDay(totals_, 2024, 3, 2, 1);
    addDay(totals_, 2024, 3, 5, 1);
    addDay(totals_, 2024, 3, 20, 1);
    totals_.timeCounts.weekdayCounts[5] = 2;
    totals_.timeCounts.weekdayCounts[6] = 3;
    totals_.timeCounts.writtenHourCounts[10] = 4;
    totals_.timeCounts.writtenHourCounts[23] = 1;
    totals_.timeCounts.receivedHourCounts[11] = 5;
    totals_.messageCount = 5;
    finishSorting(totals_);
    settings_.sortByQPercent = true;
    settings_.subjesByName = true;
    settings_.subjesByTotal = true;
    settings_.byRecTime = true;
  }

  RunTotals totals_;
  RunSettings settings_;
};

TEST_F(HtmlReportTest, OnePageWithEverySectionInTheOrderOfTheTextReport) {
  std::string html = page(totals_, settings_, 'J');
  EXPECT_EQ(0u, html.find("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">"));
  EXPECT_NE(std::string::npos, html.find("<meta name=\"viewport\""));
  EXPECT_NE(std::string::npos, html.find("@media print"));
  // Every section but the receive times, which only a stat data file has.
  std::vector<std::string> expected(std::begin(SECTION_IDS), std::end(SECTION_IDS) - 1);
  EXPECT_EQ(expected, sectionIds(html));
  // The table of contents links to each of them, in the same order, before
  // the first.
  std::string contents;
  for (const std::string& id : expected) {
    contents += "<li><a href=\"#" + id + "\">";
  }
  std::string links;
  for (size_t at = html.find("<li><a href"); at != std::string::npos && at < html.find("<main>");
       at = html.find("<li><a href", at + 1)) {
    links += html.substr(at, html.find('>', html.find("<a", at)) + 1 - at);
  }
  EXPECT_EQ(contents, links);
  EXPECT_NE(std::string::npos, html.find("Sorted by QPercent</a></li>"));
  EXPECT_NE(std::string::npos,
            html.find("<footer>\n<p>ARVELT/2 ver.0.12a Reads Fido, Squish, JAM and Hudson areas; "
                      "never writes to them.</p>\n</footer>\n</body>\n</html>\n"));
  EXPECT_EQ(html.size(), html.find("</html>\n") + 8);
  // Self-contained: nothing that loads a file, a font or a script, and
  // links only to its own sections.
  for (const char* loader : {"<script", "<link", "src=", "url(", "@import", "@font"}) {
    EXPECT_EQ(std::string::npos, html.find(loader)) << loader;
  }
  EXPECT_EQ(occurrences(html, "href="), occurrences(html, "href=\"#"));
}

TEST_F(HtmlReportTest, SummaryCarriesTheFiguresOfTheTextReport) {
  settings_.countText = "modem";
  totals_.countHits = 7;
  totals_.messageCount = 1234567;
  std::string summary = section(page(totals_, settings_), "summary");
  EXPECT_NE(std::string::npos,
            summary.find("<dt>Period</dt><dd><time>2024-03-01</time> &ndash; "
                         "<time>2024-03-20</time></dd>\n"
                         "<dt>Messages</dt><dd>1" +
                         THIN + "234" + THIN + "567</dd>\n<dt>Users</dt><dd>3</dd>\n" +
                         "<dt>Days</dt><dd>20</dd>\n<dt>Msg per day</dt><dd>61" + THIN +
                         "728</dd>\n<dt>Count: &ldquo;modem&rdquo;</dt><dd>7</dd>\n"))
      << summary;
}

TEST_F(HtmlReportTest, UserTablesHaveARowPerUserAndEachFigureInItsCell) {
  std::string html = page(totals_, settings_);
  std::string byName = section(html, "sorted-by-name");
  EXPECT_EQ(3u, occurrences(byName, "<tr><td>"));
  EXPECT_NE(std::string::npos,
            byName.find("<tr><td>Ann<td>4<td>1<td>5<td>400<td>100<td>20\n<tr><td>Bob<td>"));
  EXPECT_NE(std::string::npos, byName.find("TOTAL</th><td>5</td><td>5</td>"));

  // Users whose figure is 0 get no row; the leader's bar is full and the
  // others are scaled to it.
  std::string byFrom = section(html, "sorted-by-from");
  EXPECT_EQ(2u, occurrences(byFrom, "<tr><td>"));
  EXPECT_NE(std::string::npos, byFrom.find("<tr><td>Ann<td>4<td style=\"--w:100%\">"));
  EXPECT_NE(std::string::npos, byFrom.find("<tr><td>Bob<td>1<td style=\"--w:25%\">"));
  EXPECT_EQ(std::string::npos, byFrom.find("Cy"));
  EXPECT_EQ(3u, occurrences(section(html, "sorted-by-to"), "<tr><td>"));
  EXPECT_NE(std::string::npos, section(html, "sorted-by-size").find("<td>400<td style="));
}

TEST_F(HtmlReportTest, TopCountsAndTheChosenUserInTheHeadings) {
  settings_.topByFrom = 1;
  settings_.topByTo = -5;
  settings_.topSubjesByTotal = 2;
  settings_.userName = "Joe";
  std::string html = page(totals_, settings_);
  std::string byFrom = section(html, "sorted-by-from");
  EXPECT_NE(std::string::npos,
            byFrom.find("<h2>Sorted by From <span class=\"note\">To: Joe &middot; Top 1</span>"));
  EXPECT_EQ(1u, occurrences(byFrom, "<tr><td>"));
  // A negative top count reads as its unsigned number and shows no row.
  std::string byTo = section(html, "sorted-by-to");
  EXPECT_NE(std::string::npos, byTo.find("From: Joe &middot; Top 4294967291</span>"));
  EXPECT_EQ(0u, occurrences(byTo, "<tr><td>"));
  EXPECT_EQ(std::string::npos, byTo.find("<tbody>"));
  EXPECT_NE(std::string::npos, section(html, "sorted-by-total").find("<h2>Sorted by Total</h2>"));
  std::string byTotal = section(html, "subjes-by-total");
  EXPECT_NE(std::string::npos, byTotal.find("<span class=\"note\">Top: 2</span>"));
  EXPECT_EQ(2u, occurrences(byTotal, "<tr><td>"));
  EXPECT_NE(std::string::npos, byTotal.find("<tr><td>Hello<td>3\n"));
  EXPECT_NE(std::string::npos, section(html, "by-time").find("User: Joe"));
  EXPECT_NE(std::string::npos, html.find("<title>Statistics of sysop, user Joe</title>"));
}

TEST_F(HtmlReportTest, ChartsDrawABarPerDayWeekdayAndHour) {
  std::string html = page(totals_, settings_, 'S');
  std::string days = section(html, "by-days");
  EXPECT_EQ(4u, occurrences(days, "<rect class=\"bar\""));
  // The days missing between the 2nd and the 5th are named, the longer
  // gap before the 20th is a break.
  EXPECT_NE(std::string::npos, days.find(">2024-03-03 Sun</text>"));
  EXPECT_NE(std::string::npos, days.find(">2024-03-04 Mon</text>"));
  EXPECT_EQ(1u, occurrences(days, "&#8942;"));
  EXPECT_NE(std::string::npos, days.find("width=\"150\" height=\"10\"><title>2024-03-01: 2"));
  EXPECT_NE(std::string::npos, days.find("width=\"75\" height=\"10\"><title>2024-03-02: 1"));

  std::string weekdays = section(html, "by-wday");
  EXPECT_EQ(7u, occurrences(weekdays, "<rect class=\"bar\""));
  EXPECT_NE(std::string::npos, weekdays.find("width=\"0\" height=\"10\"><title>Sun: 0"));
  EXPECT_NE(std::string::npos, weekdays.find("width=\"150\" height=\"10\"><title>Sat: 3"));

  // Hour 10 has 4 of 5: 80 percent, the end of the chart's 20 rows at 4
  // messages; an hour's bar is 9 units a row.
  std::string hours = section(html, "by-time");
  EXPECT_EQ(24u, occurrences(hours, "<rect class=\"bar\""));
  EXPECT_NE(std::string::npos, hours.find("width=\"180\" height=\"10\"><title>10:00: 4</title>"));
  EXPECT_NE(std::string::npos, hours.find("width=\"45\" height=\"10\"><title>23:00: 1</title>"));
  EXPECT_NE(std::string::npos, hours.find("width=\"0\" height=\"10\"><title>9:00: 0</title>"));
  for (const char* label : {">80%<", ">60%<", ">40%<", ">20%<"}) {
    EXPECT_NE(std::string::npos, hours.find(label)) << label;
  }
  EXPECT_NE(std::string::npos,
            section(html, "by-receive-time").find("width=\"180\" height=\"10\"><title>11:00: 5<"));
}

TEST_F(HtmlReportTest, EachSwitchLeavesItsSectionOut) {
  struct Case {
    const char* id;
    bool RunSettings::*field;
  } cases[] = {
      {"summary", &RunSettings::summary},
      {"sorted-by-name", &RunSettings::sortByName},
      {"sorted-by-to", &RunSettings::sortByTo},
      {"sorted-by-total", &RunSettings::sortByTotal},
      {"sorted-by-size", &RunSettings::sortBySize},
      {"sorted-by-qpercent", &RunSettings::sortByQPercent},
      {"subjes-by-name", &RunSettings::subjesByName},
      {"subjes-by-total", &RunSettings::subjesByTotal},
      {"by-days", &RunSettings::byDays},
      {"by-wday", &RunSettings::byWDay},
      {"by-time", &RunSettings::byTime},
      {"by-receive-time", &RunSettings::byRecTime},
  };
  std::vector<std::string> all(std::begin(SECTION_IDS), std::end(SECTION_IDS));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RunSettings settings = settings_;
    settings.*c.field = false;
    // A JAM base has no receive times; a stat data file no QPercent.
    char baseType = c.field == &RunSettings::byRecTime ? 'S' : 'J';
    std::vector<std::string> expected;
    for (const std::string& id : all) {
      bool absent = baseType == 'S' ? id == "sorted-by-qpercent" : id == "by-receive-time";
      if (id != c.id && !absent) expected.push_back(id);
    }
    EXPECT_EQ(expected, sectionIds(page(totals_, settings, baseType)));
  }
  // The receive times only for the stat data file, and the From table
  // follows its view.
  EXPECT_EQ("", section(page(totals_, settings_, 'J'), "by-receive-time"));
  RunTotals noViews;
  addUser(noViews, "Ann", 1);
  finishSorting(noViews, false);
  EXPECT_EQ("", section(page(noViews, settings_), "sorted-by-from"));
}

// A stat data file keeps no quoted text: no column and no table of it,
// and one line that says why.
TEST_F(HtmlReportTest, StatDataFileShowsNoQuotes) {
  std::string html = page(totals_, settings_, 'S');
  std::string byName = section(html, "sorted-by-name");
  EXPECT_NE(std::string::npos, byName.find("<th class=\"n\" scope=\"col\">Write</th></tr>"));
  EXPECT_EQ(std::string::npos, byName.find("Quote</th>"));
  EXPECT_NE(std::string::npos, byName.find("<tr><td>Ann<td>4<td>1<td>5<td>400\n"));
  EXPECT_NE(std::string::npos, byName.find("<td colspan=\"2\"></td></tr></tfoot>"));
  EXPECT_EQ("", section(html, "sorted-by-qpercent"));
  EXPECT_EQ(1u, occurrences(html, "keeps no quoted text"));
  // Without the table by name the line stands where the QPercent table
  // would.
  settings_.sortByName = false;
  html = page(totals_, settings_, 'S');
  size_t line = html.find("<p class=\"note\">A stat data file keeps no quoted text");
  EXPECT_LT(html.find("<section id=\"sorted-by-size\">"), line);
  EXPECT_LT(line, html.find("<section id=\"by-days\">"));
  settings_.sortByQPercent = false;
  EXPECT_EQ(0u, occurrences(page(totals_, settings_, 'S'), "keeps no quoted text"));
}

// The table of subjects by name has no top count: more subjects than the
// limit of an unlimited top table are all listed.
TEST(HtmlReportSubjectsTest, EverySubjectByName) {
  RunTotals totals;
  for (int i = 0; i < 32768 + 2; ++i) addSubject(totals, ("S" + std::to_string(i)).c_str(), 1);
  finishSorting(totals, false);
  RunSettings settings;
  settings.subjesByName = true;
  EXPECT_EQ(32768u + 2, occurrences(section(page(totals, settings), "subjes-by-name"), "<tr><td"));
}

TEST(HtmlReportEmptyTest, ARunThatCountedNothingIsAPageWithoutSections) {
  RunTotals totals;
  finishSorting(totals);
  RunSettings settings;
  settings.byRecTime = true;
  std::string html = page(totals, settings, 'S');
  EXPECT_EQ(0u, occurrences(html, "<section"));
  EXPECT_NE(std::string::npos, html.find("<main>\n<p>No message was counted.</p>\n</main>"));
  EXPECT_EQ(html.size(), html.find("</html>\n") + 8);
}

// Every text the page shows that came from a base or a command line: the
// path, the echo tag, the user, the count text, names and subjects.
TEST(HtmlReportHostileTest, NoGivenOrStoredTextBecomesMarkup) {
  const std::string hostile = "<b x=\"1\" y='2'>&amp;\x1b[2J";
  const std::string shown = "&lt;b x=&quot;1&quot; y=&#39;2&#39;&gt;&amp;amp;?[2J";
  RunTotals totals;
  addUser(totals, hostile.c_str(), 1, 1, 10);
  addSubject(totals, hostile.c_str(), 1);
  addDay(totals, 2024, 3, 1, 1);
  totals.timeCounts.weekdayCounts[5] = 1;
  totals.timeCounts.writtenHourCounts[1] = 1;
  totals.messageCount = 1;
  finishSorting(totals);
  RunSettings settings;
  settings.subjesByName = true;
  settings.subjesByTotal = true;
  settings.sortByQPercent = true;
  settings.userName = hostile;
  settings.echoTag = hostile;
  settings.countText = hostile;
  std::string html = page(totals, settings, 'M', hostile);
  EXPECT_EQ(std::string::npos, html.find("<b x"));
  EXPECT_EQ(std::string::npos, html.find('\x1b'));
  EXPECT_EQ(std::string::npos, html.find("'2'"));
  EXPECT_NE(std::string::npos,
            html.find("<title>Statistics of " + shown + ", user " + shown + "</title>"));
  EXPECT_NE(std::string::npos, html.find("<p class=\"note\">Squish " + shown + "</p>"));
  // Tag and user in the title and the top heading (4), the path in the
  // line under it (1); tag and user beside the summary's heading, and the
  // count text (3); the user as a name in the tables by name, From, To,
  // Total and Size (5; Q% is 0) and beside the headings of From, To, Size,
  // QPercent, the days, weekdays and hours (7); the subject in its two
  // tables (2).
  EXPECT_EQ(4u + 1 + 3 + 5 + 7 + 2, occurrences(html, shown));
}

}  // namespace
}  // namespace arvelt
