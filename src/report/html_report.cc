#include "report/html_report.h"

#include <algorithm>
#include <limits>
#include <string>

#include "common/flavor.h"
#include "report/html_charts.h"
#include "report/html_contents.h"
#include "report/html_days_chart.h"
#include "report/html_page.h"
#include "report/html_style.h"
#include "report/html_tables.h"
#include "report/page_title.h"
#include "report/report_figures.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

// The chosen user seen from one side of a table ("To: Name"), "" when no
// user was chosen.
std::string userNote(const RunSettings& settings, const char* side) {
  if (!settings.userName) return "";
  return std::string(side) + ": " + htmlText(*settings.userName, settings.utf8Codepage);
}

void appendNote(std::string& note, const std::string& part) {
  if (part.empty()) return;
  if (!note.empty()) note += " &middot; ";
  note += part;
}

std::string topNote(int32_t topCount, const char* word) {
  if (topCount == NO_LIMIT) return "";
  // A negative top count shows as the unsigned number it was read as.
  return std::string(word) + " " + std::to_string(static_cast<uint32_t>(topCount));
}

void printSummary(HtmlPage& page, RunTotals& totals, const RunSettings& settings) {
  std::string note;
  if (settings.echoTag) note = "Area: " + htmlText(*settings.echoTag, settings.utf8Codepage);
  appendNote(note, userNote(settings, "User"));
  openHtmlSection(page, "summary", "Summary", note);
  page << "<dl class=\"summary\">\n";
  DayStat* newest = totals.days.first();
  DayStat* oldest = totals.days.last();
  if (newest != nullptr) {
    page << "<dt>Period</dt><dd><time>";
    page.date(oldest->date) << "</time> &ndash; <time>";
    page.date(newest->date) << "</time></dd>\n";
  }
  page << "<dt>Messages</dt><dd>";
  page.figure(totals.messageCount) << "</dd>\n<dt>Users</dt><dd>";
  page.figure(totals.users.count()) << "</dd>\n";
  uint32_t days = daysOfPeriod(totals);
  if (days != 0) {
    page << "<dt>Days</dt><dd>";
    page.figure(static_cast<int32_t>(days)) << "</dd>\n<dt>Msg per day</dt><dd>";
    page.figure(messagesPerDay(totals)) << "</dd>\n";
  }
  if (settings.countText) {
    page << "<dt>Count: &ldquo;";
    page.text(*settings.countText) << "&rdquo;</dt><dd>";
    page.figure(totals.countHits) << "</dd>\n";
  }
  page << "</dl>\n</section>\n";
}

}  // namespace

void printHtmlReport(RunTotals& totals, const BaseSelection& selection, const RunSettings& settings,
                     TextSink& out) {
  HtmlPage page(settings.utf8Codepage);
  std::string heading = pageHeading(selection, settings);
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          "<title>"
       << heading << "</title>\n<style>\n"
       << HTML_STYLE << "</style>\n</head>\n<body>\n<header>\n<h1>" << heading
       << "</h1>\n<p class=\"note\">" << pageBaseLine(selection, settings) << "</p>\n";
  size_t contents = page.html().size();
  page << "</header>\n<main>\n";
  size_t empty = page.html().size();

  // A stat data file keeps no quoted text: its page leaves out what would
  // be zeros for everyone, and says so once.
  bool quotes = selection.baseType != 'S';
  const char* noQuotes =
      "<p class=\"note\">A stat data file keeps no quoted text: the Quote and Q% columns "
      "and the table by QPercent are left out.</p>\n";
  bool saidNoQuotes = false;
  if (settings.summary && totals.messageCount != 0) printSummary(page, totals, settings);
  if (settings.sortByName && totals.users.count() != 0) {
    printHtmlNameTable(page, totals.users, quotes, quotes ? "" : noQuotes);
    saidNoQuotes = !quotes;
  }

  // The From table follows its view alone: the view exists only when its
  // switch is on.
  for (TopTable& section : topTables(totals, settings)) {
    if (!section.enabled || section.list.count() == 0) continue;
    if (!quotes && section.key == 'Q') {
      if (!saidNoQuotes) page << noQuotes;
      continue;
    }
    std::string note;
    if (section.userSide != nullptr) note = userNote(settings, section.userSide);
    appendNote(note, topNote(section.topCount, "Top"));
    printHtmlTopTable(page, section, note);
  }

  if (settings.subjesByName && totals.subjects.count() != 0) {
    // Every subject: this table has no top count.
    printHtmlSubjectTable(page, "subjes-by-name", "Subjes by name", "", totals.subjects,
                          std::numeric_limits<int32_t>::max());
  }
  if (settings.subjesByTotal && totals.subjectsByTotal.count() != 0) {
    printHtmlSubjectTable(page, "subjes-by-total", "Subjes by Total",
                          topNote(settings.topSubjesByTotal, "Top:"), totals.subjectsByTotal,
                          rowLimit(settings.topSubjesByTotal));
  }

  if (settings.byDays && totals.days.count() != 0) {
    if (daysOfPeriod(totals) > LONGEST_DAY_ROWS) {
      printHtmlDaysChart(page, totals, userNote(settings, "User"));
    } else {
      printHtmlByDays(page, totals, userNote(settings, "User"));
    }
  }
  if (settings.byWDay && *std::max_element(totals.weekdayCounts, totals.weekdayCounts + 7) > 0) {
    printHtmlByWDay(page, totals, userNote(settings, "User"));
  }
  if (settings.byTime) {
    printHtmlHours(page, totals.writtenHourCounts, "by-time", "By time",
                   userNote(settings, "User"));
  }
  if (settings.byRecTime && selection.baseType == 'S') {
    printHtmlHours(page, totals.receivedHourCounts, "by-receive-time", "By receive time", "");
  }
  // Where the text report has its closing line alone, the page says why.
  if (page.html().size() == empty && totals.messageCount == 0 && totals.users.count() == 0) {
    page << "<p>No message was counted.</p>\n";
  }

  page.insert(contents, htmlContents(page));

  std::string notice = NOTICE_TEXT;
  if (!notice.empty() && notice.back() == '\n') notice.pop_back();
  page << "</main>\n<footer>\n<p>" << programFlavor().programName << VERSION_TEXT << " ";
  page.text(notice) << "</p>\n</footer>\n</body>\n</html>\n";
  out.write(page.html());
}

}  // namespace arvelt
