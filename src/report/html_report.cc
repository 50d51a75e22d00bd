/*
 * Builds the whole web page in memory and hands it to the sink in a single write at the end.
 * printHtmlReport writes the head, lets a ReportModel compute the figures and drive an
 * HtmlRenderer through the SectionRenderer interface, then puts the table of contents in near the
 * top and adds the footer. The renderer's overrides append to the shared HtmlPage, mostly by
 * passing the run's totals on to the table and chart printers. The contents can be built only
 * after rendering, because the page collects its sections as they are opened.
 */
#include "report/html_report.h"

#include <limits>
#include <string>

#include "common/flavor.h"
#include "report/by_area.h"
#include "report/html_charts.h"
#include "report/html_contents.h"
#include "report/html_days_chart.h"
#include "report/html_page.h"
#include "report/html_style.h"
#include "report/html_tables.h"
#include "report/page_title.h"
#include "report/report_figures.h"
#include "report/report_sections.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

// The chosen user seen from one side of a table ("To: Name"), "" when no
// user was chosen.
std::string userNote(const RunSettings& settings, const char* side) {
  if (!settings.userName) return "";
  return std::string(side) + ": " + htmlText(*settings.userName, settings.utf8Codepage);
}

// Joins the parts of a heading's note with a middle dot, skipping empty ones, so no dot stands at
// either end. Both strings must already be escaped markup, since openHtmlSection writes the note
// as it is.
void appendNote(std::string& note, const std::string& part) {
  if (part.empty()) return;
  if (!note.empty()) note += " &middot; ";
  note += part;
}

// The caller's |word| carries its own punctuation: a count of 10 gives "Top 10" with "Top" and
// "Top: 10" with "Top:". A count of -1 shows as 4294967295.
std::string topNote(int32_t topCount, const char* word) {
  if (topCount == NO_LIMIT) return "";
  // A negative top count shows as the unsigned number it was read as.
  return std::string(word) + " " + std::to_string(static_cast<uint32_t>(topCount));
}

void printSummary(HtmlPage& page, const RunTotals& totals, const ReportFigures& figures,
                  const RunSettings& settings) {
  std::string note;
  if (settings.echoTag) note = "Area: " + htmlText(*settings.echoTag, settings.utf8Codepage);
  appendNote(note, userNote(settings, "User"));
  openHtmlSection(page, "summary", "Summary", note);
  page << "<dl class=\"summary\">\n";
  // The one check covers both dates, so the figures must set |oldest| whenever they set |newest|.
  if (figures.newest != nullptr) {
    page << "<dt>Period</dt><dd><time>";
    page.date(figures.oldest->date) << "</time> &ndash; <time>";
    page.date(figures.newest->date) << "</time></dd>\n";
  }
  page << "<dt>Messages</dt><dd>";
  page.figure(totals.messageCount) << "</dd>\n<dt>Users</dt><dd>";
  page.figure(totals.users.count()) << "</dd>\n";
  if (figures.days != 0) {
    page << "<dt>Days</dt><dd>";
    page.figure(static_cast<int32_t>(figures.days)) << "</dd>\n<dt>Msg per day</dt><dd>";
    page.figure(figures.messagesPerDay) << "</dd>\n";
  }
  if (settings.countText) {
    // The counted text comes from the settings, so it goes through text(), which escapes it;
    // operator<< would let it through as markup.
    page << "<dt>Count: &ldquo;";
    page.text(*settings.countText) << "&rdquo;</dt><dd>";
    page.figure(totals.countHits) << "</dd>\n";
  }
  page << "</dl>\n</section>\n";
}

// A stat data file keeps no quoted text: its page leaves out what would
// be zeros for everyone, and says so once, under the first heading that
// would have shown them.
constexpr const char* NO_QUOTES =
    "<p class=\"note\">A stat data file keeps no quoted text: the Quote and Q% columns and the "
    "table by QPercent are left out.</p>\n";

class HtmlRenderer : public SectionRenderer {
 public:
  HtmlRenderer(HtmlPage& page, const RunTotals& totals, const ReportFigures& figures,
               const RunSettings& settings, bool quotes)
      : page_(page),
        totals_(totals),
        figures_(figures),
        settings_(settings),
        quotes_(quotes),
        userNote_(userNote(settings, "User")) {}

  void summary() override { printSummary(page_, totals_, figures_, settings_); }
  void byArea() override { printHtmlByArea(page_, totals_.areas, totals_.messageCount); }

  void sortedByName() override {
    printHtmlNameTable(page_, totals_.users, figures_.nameSums, quotes_, quotes_ ? "" : NO_QUOTES);
    saidNoQuotes_ = !quotes_;
  }

  void topTable(const TopTable& table) override {
    // Without quoted text this table is skipped before its printer is called. The flag is shared
    // with sortedByName, so whichever of the two runs first prints the explanation and the other
    // stays silent.
    if (!quotes_ && table.figure == TopFigure::kQuotePercent) {
      if (!saidNoQuotes_) page_ << NO_QUOTES;
      saidNoQuotes_ = true;
      return;
    }
    std::string note;
    // The side differs from table to table, so the note is built here and not taken from
    // userNote_. With side "To" and a top count of 10 it reads "To: Name", a middle dot, "Top 10".
    if (table.userSide != nullptr) note = userNote(settings_, table.userSide);
    appendNote(note, topNote(table.topCount, "Top"));
    printHtmlTopTable(page_, table, note);
  }

  void subjesByName() override {
    // Every subject: this table has no top count.
    printHtmlSubjectTable(page_, "subjes-by-name", "Subjes by name", "", totals_.subjects,
                          std::numeric_limits<int32_t>::max(), false);
  }

  void subjesByTotal() override {
    printHtmlSubjectTable(page_, "subjes-by-total", "Subjes by Total",
                          topNote(settings_.topSubjesByTotal, "Top:"), totals_.subjectsByTotal,
                          rowLimit(settings_.topSubjesByTotal), true);
  }

  void originTable(const OriginTable& table) override {
    printHtmlOriginTable(page_, table, topNote(table.topCount, "Top"));
  }

  void byDays() override {
    // A figure of 62 days still gets a row per day, 63 gets the column chart. Both open the
    // section under the id "by-days", so links to it hold either way.
    if (figures_.days > LONGEST_DAY_ROWS) {
      printHtmlDaysChart(page_, totals_, userNote_);
    } else {
      printHtmlByDays(page_, totals_, userNote_);
    }
  }
  void byWDay() override { printHtmlByWDay(page_, totals_, userNote_); }

  void byTime() override {
    printHtmlHours(page_, totals_.timeCounts.writtenHourCounts, "by-time", "By time", userNote_);
  }

  void byRecTime() override {
    printHtmlHours(page_, totals_.timeCounts.receivedHourCounts, "by-receive-time",
                   "By receive time", "");
  }

 private:
  // These four are references, not copies: the objects must outlive the renderer.
  HtmlPage& page_;
  const RunTotals& totals_;
  const ReportFigures& figures_;
  const RunSettings& settings_;
  bool quotes_;  // the base keeps quoted text
  bool saidNoQuotes_ = false;
  std::string userNote_;  // the chosen user beside a chart's heading
};

}  // namespace

void printHtmlReport(const RunTotals& totals, const BaseSelection& selection,
                     const RunSettings& settings, TextSink& out, OriginTablesAhead* originsAhead) {
  HtmlPage page(settings.utf8Codepage);
  std::string heading = pageHeading(selection, settings);
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          "<title>"
       << heading << "</title>\n<style>\n"
       << HTML_STYLE << "</style>\n</head>\n<body>\n<header>\n<h1>" << heading
       << "</h1>\n<p class=\"note\">" << pageBaseLine(selection, settings) << "</p>\n";
  // A byte offset, not a pointer, as the string may move while it grows. It stays right as long as
  // nothing is inserted before it.
  size_t contents = page.html().size();
  page << "</header>\n<main>\n";
  size_t empty = page.html().size();

  BaseStores stores = baseKindOf(selection)->stores;
  ReportModel model(totals, settings, ReportForm::kHtml, stores, originsAhead);
  HtmlRenderer renderer(page, totals, model.figures(), settings, stores.texts);
  model.render(renderer);
  // Must follow render(), which opens the sections. With no section the inserted text is "", so
  // the size still equals |empty| in the test below.
  page.insert(contents, htmlContents(page));

  // Where the text report has its closing line alone, the page says why.
  if (page.html().size() == empty && totals.messageCount == 0 && totals.users.count() == 0) {
    page << "<p>No message was counted.</p>\n";
  }

  // A copy, so that the final newline can be cut: text() would turn it into a '?'. The check for
  // an empty string comes first because back() needs at least one character.
  std::string notice = NOTICE_TEXT;
  if (!notice.empty() && notice.back() == '\n') notice.pop_back();
  page << "</main>\n<footer>\n<p>" << programFlavor().programName << VERSION_TEXT << " ";
  page.text(notice) << "</p>\n</footer>\n</body>\n</html>\n";
  out.write(page.html());
}

}  // namespace arvelt
