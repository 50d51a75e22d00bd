// The page's figures and long tables: thousands separated in the page, a
// table cut after its shown rows with the rest in a <details>, the rest
// numbered on or its equal counts sharing rows, and the top tables' bars
// only where they are shown.

#include "report/html_table.h"

#include <gtest/gtest.h>

#include <string>

#include "report/html_page.h"
#include "report/html_tables.h"
#include "report/report_figures.h"
#include "report_test_support.h"

namespace arvelt {
namespace {

using testing_report::addUser;
using testing_report::finishSorting;

const std::string THIN = "\xE2\x80\x89";

size_t occurrences(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

TEST(HtmlFigureTest, ThousandsAreSeparatedByAThinSpace) {
  struct Case {
    int64_t number;
    std::string shown;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1" + THIN + "000"},
      {200000, "200" + THIN + "000"},
      {1234567, "1" + THIN + "234" + THIN + "567"},
      {-4321, "-4" + THIN + "321"},
      {INT64_MIN, "-9" + THIN + "223" + THIN + "372" + THIN + "036" + THIN + "854" + THIN + "775" +
                      THIN + "808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    HtmlPage page(0);
    page << "n=";
    page.figure(c.number) << ";";
    EXPECT_EQ("n=" + c.shown + ";", page.html());
  }
}

// A table of |rows| rows of one cell each, closed with a foot.
std::string tableOf(int rows) {
  HtmlPage page(0);
  HtmlTable table(page, "top", "<thead>H</thead>", "<thead>R</thead>");
  for (int i = 1; i <= rows; ++i) {
    table.row() << "<td>" << i << (table.inRest() ? " rest" : "") << "\n";
  }
  table.close("<tfoot>F</tfoot>");
  return page.html();
}

TEST(HtmlTableTest, TheRowsPastTheShownOnesGoIntoDetailsBelow) {
  EXPECT_EQ(
      "<div class=\"scroll\"><table class=\"ranked top\">\n<thead>H</thead>\n"
      "<tfoot>F</tfoot></table></div>\n",
      tableOf(0));

  std::string full = tableOf(SHOWN_ROWS);
  EXPECT_EQ(50u, occurrences(full, "<tr>"));
  EXPECT_EQ(std::string::npos, full.find("<details>"));
  EXPECT_EQ(std::string::npos, full.find(" rest"));

  std::string longer = tableOf(SHOWN_ROWS + 1002);
  EXPECT_EQ(1052u, occurrences(longer, "<tr>"));
  size_t details = longer.find("<details><summary>Rows 51&ndash;1" + THIN + "052</summary>\n");
  ASSERT_NE(std::string::npos, details);
  // The shown table ends with its foot before the rest; the rest has its
  // own head, goes on counting after row 50 and holds every later row.
  EXPECT_LT(longer.find("<tfoot>F</tfoot></table></div>\n"), details);
  EXPECT_EQ(50u, occurrences(longer.substr(0, details), "<tr>"));
  EXPECT_NE(std::string::npos,
            longer.find("<table class=\"ranked top\">\n<thead>R</thead>\n"
                        "<tbody style=\"counter-reset:row 50\">\n<tr><td>51 rest\n",
                        details));
  EXPECT_EQ(1002u, occurrences(longer.substr(details), " rest"));
  const std::string end = "<tr><td>1052 rest\n</tbody>\n</table></div></details>\n";
  EXPECT_EQ(longer.size() - end.size(), longer.find(end));
}

TEST(HtmlTableTest, TopTableDrawsBarsOnlyInTheShownRows) {
  RunTotals totals;
  for (int i = 0; i < 60; ++i) addUser(totals, ("U" + std::to_string(100 + i)).c_str(), 100 + i);
  finishSorting(totals);
  RunSettings settings;
  TopTable from = topTables(totals, settings)[0];
  HtmlPage page(0);
  printHtmlTopTable(page, from, "");
  const std::string& html = page.html();
  size_t details = html.find("<details>");
  ASSERT_NE(std::string::npos, details);
  EXPECT_EQ(50u, occurrences(html.substr(0, details), "<td style=\"--w:"));
  EXPECT_EQ(0u, occurrences(html.substr(details), "<td style=\"--w:"));
  EXPECT_NE(std::string::npos, html.find("<tr><td>U159<td>159<td style=\"--w:100%\">\n"));
  // The rest's head has no Bar column; its first row is the 51st user,
  // ranked in its row as no one shares its count.
  EXPECT_EQ(1u, occurrences(html, ">Bar</th>"));
  EXPECT_NE(std::string::npos,
            html.find("<table class=\"ties top\">\n<thead><tr><th class=\"n\" scope=\"col\">#"
                      "</th><th scope=\"col\">Name</th><th class=\"n\" scope=\"col\">From</th>"
                      "</tr></thead>\n<tbody>\n<tr><td>51<td>U109<td>109\n",
                      details));
}

TEST(HtmlTableTest, TheRestOfARankedTableSharesARowAmongEqualCounts) {
  // Counts past the shown rows, as a ranked list gives them: runs of
  // equal counts, a run of one, and labels to escape.
  struct Row {
    const char* label;
    int64_t count;
  } rest[] = {{"a", 7}, {"b&", 7}, {"c", 5}, {"d", 3}, {"e", 3}, {"f", 3}};
  HtmlPage page(0);
  HtmlTable table(page, "", "<thead>H</thead>", "<thead>R</thead>");
  for (int i = 0; i < SHOWN_ROWS; ++i) table.row() << "<td>s<td>9\n";
  for (const Row& row : rest) {
    ASSERT_TRUE(table.nextInRest());
    table.tiedRow(row.label, row.count);
  }
  table.close("");
  const std::string& html = page.html();
  size_t details = html.find("<details><summary>Rows 51&ndash;56</summary>\n");
  ASSERT_NE(std::string::npos, details);
  EXPECT_EQ(50u, occurrences(html.substr(0, details), "<td>s<td>9\n"));
  EXPECT_EQ(
      "<div class=\"scroll\"><table class=\"ties\">\n<thead>R</thead>\n<tbody>\n"
      "<tr><td>51&ndash;52<td>a\nb&amp;<td>7\n"
      "<tr><td>53<td>c<td>5\n"
      "<tr><td>54&ndash;56<td>d\ne\nf<td>3\n"
      "</tbody>\n</table></div></details>\n",
      html.substr(details + html.substr(details).find("\n") + 1));
}

}  // namespace
}  // namespace arvelt
