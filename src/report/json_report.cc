/*
 * Builds the JSON report in one string by appending to it from start to end, so the order of calls
 * is the order of the text. printJsonReport() writes the opening members, the area and the
 * settings itself, then has the ReportModel drive a JsonRenderer, whose overrides append the
 * remaining members. Stored texts are converted from the code page to UTF-8 and then escaped,
 * while keys and fixed words are appended as they stand.
 */
#include "report/json_report.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/dates.h"
#include "common/flavor.h"
#include "common/utf8_text.h"
#include "report/by_area.h"
#include "report/report_figures.h"
#include "report/report_sections.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

void appendInteger(std::string& out, int64_t value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room. to_chars writes no terminating zero, which is why the append goes by
  // result.ptr.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  out.append(digits, result.ptr);
}

// Escapes UTF-8 |text| into |out| in double quotes.
void appendEscaped(std::string& out, std::string_view text) {
  static const char HEX[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : text) {
    // Where plain char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test
    // for control bytes below; the unsigned copy prevents that and also keeps the HEX index in
    // range.
    unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out.append("\\u00");
          out.push_back(HEX[byte >> 4]);
          out.push_back(HEX[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

// The date of |day| as "YYYY-MM-DD", or null when its fields are no day
// of the years 0 to 9999: a base can carry a date the program's calendar
// could not normalise (before 1970, after 2086, or no date at all), which
// the text report prints field by field as it stands.
void appendDate(std::string& out, const std::tm& day) {
  // std::tm counts years from 1900 and months from 0. The sums are made in 64 bits so that an
  // extreme field cannot overflow before the range test sees it.
  int64_t year = day.tm_year + 1900LL;
  int64_t month = day.tm_mon + 1LL;
  // February stands at 29 here, and the leap test turns away the 29th in other years: 29 February
  // 2000 is written as a date, while 29 February 1900 gives null.
  static const int DAYS_IN_MONTH[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The month must be tested before the day, because month - 1 indexes DAYS_IN_MONTH and the short
  // circuit keeps a month outside 1 to 12 from reaching it.
  if (year < 0 || year > 9999 || month < 1 || month > 12 || day.tm_mday < 1 ||
      day.tm_mday > DAYS_IN_MONTH[month - 1] || (month == 2 && day.tm_mday == 29 && !leap)) {
    out.append("null");
    return;
  }
  char text[48];
  std::snprintf(text, sizeof(text), "\"%04d-%02d-%02d\"", static_cast<int>(year),
                static_cast<int>(month), day.tm_mday);
  out.append(text);
}

// A period bound as the local time "YYYY-MM-DDTHH:MM:SS".
void appendLocalTime(std::string& out, CalendarSeconds seconds) {
  std::tm t = secondsToTimeCopy(seconds);
  // Six int fields of up to 11 characters each, 7 characters of quotes and separators and the
  // terminating zero make 74, so even unusually wide fields fit.
  char text[80];
  std::snprintf(text, sizeof(text), "\"%04d-%02d-%02dT%02d:%02d:%02d\"", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  out.append(text);
}

// Writes |size| counters on one line, so 3, 0 and 5 become [3, 0, 5]. |counts| must hold at least
// |size| elements, as nothing here checks it.
void appendCounts(std::string& out, const int32_t* counts, int size) {
  out.push_back('[');
  for (int i = 0; i < size; ++i) {
    if (i != 0) out.append(", ");
    appendInteger(out, counts[i]);
  }
  out.push_back(']');
}

// A list of objects, one a line: next() starts the next object, after
// the comma that ends the one before; close() ends the list.
class ObjectLines {
 public:
  // The opening bracket is written on construction, so the list's key must already be in |out|.
  explicit ObjectLines(std::string& out) : out_(out) { out_.push_back('['); }
  // Leaves the new object open: the caller appends its members and the closing brace before
  // calling next() or close() again.
  std::string& next() {
    out_.append(objects_++ == 0 ? "\n    {" : ",\n    {");
    return out_;
  }
  // A list without objects closes on the same line, as [].
  void close() { out_.append(objects_ == 0 ? "]" : "\n  ]"); }

 private:
  std::string& out_;
  int64_t objects_ = 0;
};

// The date of a day that may not be there; null where it is not.
void appendDateOrNull(std::string& out, const std::tm* day) {
  if (day != nullptr) {
    appendDate(out, *day);
  } else {
    out.append("null");
  }
}

void appendArea(std::string& out, const BaseSelection& selection, const RunSettings& settings) {
  int codepage = settings.utf8Codepage;
  const BaseKind& kind = *baseKindOf(selection);
  out.append("  \"area\": {\"type\": \"");
  out.append(kind.jsonWord);
  out.append("\", \"path\": ");
  std::string path;
  appendPathAsUtf8(path, selection.basePath, codepage);
  appendEscaped(out, path);
  // The board number appears only for kinds of base that take one, so readers must treat the key
  // as optional, like the echo tag below.
  if (kind.takesBoardNumber) {
    out.append(", \"board\": ");
    appendInteger(out, selection.boardNumber);
  }
  if (settings.echoTag) {
    out.append(", \"echoTag\": ");
    appendJsonString(out, *settings.echoTag, codepage);
  }
  out.append("},\n");
}

void appendSettings(std::string& out, const RunSettings& settings) {
  int codepage = settings.utf8Codepage;
  out.append("  \"settings\": {");
  // Stays empty until a member has been written, so whichever of the three settings are present,
  // no comma leads or doubles: with a user and a count but no period, the user comes first without
  // one. With none set the object is {}.
  const char* separator = "";
  if (settings.periodSet) {
    out.append("\"period\": {\"start\": ");
    appendLocalTime(out, settings.periodStart);
    out.append(", \"end\": ");
    appendLocalTime(out, settings.periodEnd);
    out.append("}");
    separator = ", ";
  }
  if (settings.userName) {
    out.append(separator);
    out.append("\"user\": ");
    appendJsonString(out, *settings.userName, codepage);
    separator = ", ";
  }
  if (settings.countText) {
    out.append(separator);
    out.append("\"count\": ");
    appendJsonString(out, *settings.countText, codepage);
  }
  out.append("},\n");
}

// Ends without a comma, unlike appendArea() and appendSettings(), because JsonRenderer::next()
// writes the separator when another member follows.
void appendSummary(std::string& out, const RunTotals& totals, const ReportFigures& figures) {
  out.append("  \"summary\": {\"messages\": ");
  appendInteger(out, totals.messageCount);
  out.append(", \"users\": ");
  appendInteger(out, totals.users.count());
  out.append(", \"days\": ");
  appendInteger(out, figures.days);
  out.append(", \"first\": ");
  appendDateOrNull(out, figures.oldest != nullptr ? &figures.oldest->date : nullptr);
  out.append(", \"last\": ");
  appendDateOrNull(out, figures.newest != nullptr ? &figures.newest->date : nullptr);
  out.append(", \"messagesPerDay\": ");
  appendInteger(out, figures.messagesPerDay);
  out.append(", \"countHits\": ");
  appendInteger(out, totals.countHits);
  out.append("}");
}

void appendUsers(std::string& out, const RunTotals& totals, int codepage) {
  out.append("  \"users\": ");
  ObjectLines list(out);
  for (const UserStat* user : totals.users) {
    list.next().append("\"name\": ");
    // The length stops at the first zero byte or at NAME_LENGTH, so a name that fills its whole
    // field without a terminator is not read past its end.
    appendJsonString(out, std::string_view(user->name, strnlen(user->name, NAME_LENGTH)), codepage);
    out.append(", \"from\": ");
    appendInteger(out, user->fromCount);
    out.append(", \"to\": ");
    appendInteger(out, user->toCount);
    out.append(", \"total\": ");
    appendInteger(out, user->total);
    out.append(", \"written\": ");
    appendInteger(out, user->writtenBytes);
    out.append(", \"quoted\": ");
    appendInteger(out, user->quotedBytes);
    out.append(", \"quotePercent\": ");
    appendInteger(out, user->quotePercent);
    out.push_back('}');
  }
  list.close();
}

void appendSubjects(std::string& out, const RunTotals& totals, int codepage) {
  out.append("  \"subjects\": ");
  ObjectLines list(out);
  for (const SubjectStat* subject : totals.subjects) {
    list.next().append("\"subject\": ");
    appendJsonString(out,
                     std::string_view(subject->subject, strnlen(subject->subject, SUBJECT_LENGTH)),
                     codepage);
    out.append(", \"messages\": ");
    appendInteger(out, subject->count);
    out.push_back('}');
  }
  list.close();
}

void appendDays(std::string& out, const RunTotals& totals) {
  out.append("  \"days\": ");
  ObjectLines list(out);
  // Oldest first: the list holds the newest day at its head.
  const SortedList<DayStat>& days = totals.days;
  // The test compares before it decrements, so three days are visited as 2, 1, 0 and an empty list
  // never enters the body. A plain i >= 0 would always hold for an unsigned index.
  for (std::size_t i = static_cast<std::size_t>(days.count()); i-- > 0;) {
    const DayStat* day = days.at(i);
    list.next().append("\"date\": ");
    appendDate(out, day->date);
    out.append(", \"messages\": ");
    appendInteger(out, day->count);
    out.push_back('}');
  }
  list.close();
}

// Per area its figures; an area that could not be opened has its tag and
// "opened": false alone.
void appendAreas(std::string& out, const RunTotals& totals, int codepage) {
  out.append("  \"areas\": ");
  ObjectLines list(out);
  for (const AreaFigures& area : totals.areas) {
    list.next().append("\"tag\": ");
    appendJsonString(out, area.tag, codepage);
    out.append(", \"opened\": ");
    out.append(area.opened ? "true" : "false");
    if (area.opened) {
      out.append(", \"messages\": ");
      appendInteger(out, area.messages);
      out.append(", \"users\": ");
      appendInteger(out, area.users);
      out.append(", \"days\": ");
      appendInteger(out, area.days);
      out.append(", \"first\": ");
      // An area can open and still hold no messages; its day fields then stand for no message, so
      // both dates are null.
      appendDateOrNull(out, area.messages != 0 ? &area.firstDay : nullptr);
      out.append(", \"last\": ");
      appendDateOrNull(out, area.messages != 0 ? &area.lastDay : nullptr);
      out.append(", \"messagesPerDay\": ");
      appendInteger(out, area.perDay);
      out.append(", \"sharePercent\": ");
      appendInteger(out, areaSharePercent(area, totals.messageCount));
    }
    out.push_back('}');
  }
  list.close();
}

// A table of origin_tables, every row: null where the base cannot tell.
// Nets, nodes and programs are an object of the messages whose origin or
// program is unknown and the list; the users' tables a list.
void appendOriginTable(std::string& out, const OriginTable& table, int codepage) {
  out.append("  \"");
  out.append(table.jsonKey);
  out.append("\": ");
  // Returns before any bracket is opened, so the key with null is already a complete member.
  if (table.cannotTell != nullptr) {
    out.append("null");
    return;
  }
  // unknownTitle alone decides whether the list is wrapped in an object. The same test after the
  // list closes the brace, so the two must stay alike.
  if (table.unknownTitle != nullptr) {
    out.append("{\"unknown\": ");
    appendInteger(out, table.unknown);
    out.append(", \"list\": ");
  }
  ObjectLines list(out);
  for (const OriginRow& row : table.rows) {
    list.next().append("\"");
    out.append(table.labelKey);
    out.append("\": ");
    appendJsonString(out, row.label, codepage);
    // Figures and keys are paired by position, and the loop stops at the shorter of the two: three
    // figures with two keys give two members.
    for (std::size_t i = 0; i < row.figures.size() && i < table.columnKeys.size(); ++i) {
      out.append(", \"");
      out.append(table.columnKeys[i]);
      out.append("\": ");
      appendInteger(out, row.figures[i]);
    }
    // A null pointer leaves the key out, whereas a list that is there but empty gives an empty
    // array.
    if (row.versions != nullptr) {
      out.append(", \"versions\": [");
      const char* between = "";
      for (const auto& [version, messages] : *row.versions) {
        out.append(between);
        between = ", ";
        out.append("{\"version\": ");
        // Messages whose program gave an empty version are still counted, under null rather than
        // an empty string.
        if (version.empty()) {
          out.append("null");
        } else {
          appendJsonString(out, version, codepage);
        }
        out.append(", \"messages\": ");
        appendInteger(out, messages);
        out.push_back('}');
      }
      out.push_back(']');
    }
    out.push_back('}');
  }
  list.close();
  if (table.unknownTitle != nullptr) out.push_back('}');
}

// The document's members after the area and the settings, one per section
// the model lists, separated by a comma at the end of each line.
class JsonRenderer : public SectionRenderer {
 public:
  JsonRenderer(std::string& out, const RunTotals& totals, const ReportFigures& figures,
               int codepage)
      : out_(out), totals_(totals), figures_(figures), codepage_(codepage) {}

  void summary() override { appendSummary(next(), totals_, figures_); }
  void byArea() override { appendAreas(next(), totals_, codepage_); }
  void sortedByName() override { appendUsers(next(), totals_, codepage_); }
  // The orders of users and subjects by a figure: every figure is listed.
  void topTable(const TopTable&) override {}
  void subjesByName() override { appendSubjects(next(), totals_, codepage_); }
  // Like topTable(), this must not call next(), which would leave a separator with no member after
  // it.
  void subjesByTotal() override {}
  void originTable(const OriginTable& table) override {
    appendOriginTable(next(), table, codepage_);
  }
  void byDays() override { appendDays(next(), totals_); }
  void byWDay() override {
    // next() has to run first, since it ends the member before; append() then returns the same
    // string, so the array lands directly behind its key.
    appendCounts(next().append("  \"weekdays\": "), totals_.timeCounts.weekdayCounts, 7);
  }
  void byTime() override {
    appendCounts(next().append("  \"hours\": "), totals_.timeCounts.writtenHourCounts, 24);
  }
  void byRecTime() override {
    appendCounts(next().append("  \"receivedHours\": "), totals_.timeCounts.receivedHourCounts, 24);
  }

 private:
  // The document, with the comma and line feed that end the member before.
  std::string& next() {
    // The first member gets no separator because appendSettings() has already ended its line with
    // a comma. From the second on, the comma goes before the member, so the last one is left
    // without any.
    if (members_++ != 0) out_.append(",\n");
    return out_;
  }

  // The string, the totals and the figures are held by reference and must outlive the renderer.
  std::string& out_;
  const RunTotals& totals_;
  const ReportFigures& figures_;
  int codepage_;
  int members_ = 0;
};

}  // namespace

void appendJsonString(std::string& out, std::string_view text, int codepage) {
  std::string utf8;
  utf8.reserve(text.size() + 8);
  // Conversion must come before escaping: appendEscaped() expects UTF-8 and passes high bytes
  // through, so code page bytes given to it directly would end up raw in the document.
  appendAsUtf8(utf8, text, codepage);
  appendEscaped(out, utf8);
}

void printJsonReport(const RunTotals& totals, const BaseSelection& selection,
                     const RunSettings& settings, TextSink& out, OriginTablesAhead* originsAhead) {
  std::string document;
  document.append("{\n  \"program\": ");
  appendEscaped(document, programFlavor().programName);
  document.append(",\n  \"version\": ");
  appendEscaped(document, versionNumber());
  document.append(",\n");
  appendArea(document, selection, settings);
  appendSettings(document, settings);
  ReportModel model(totals, settings, ReportForm::kJson, baseKindOf(selection)->stores,
                    originsAhead);
  // Everything before the sections must be in the document by now, as render() appends straight
  // behind it.
  JsonRenderer renderer(document, totals, model.figures(), settings.utf8Codepage);
  model.render(renderer);
  document.append("\n}\n");
  // The sink gets the text only once it is complete, closing brace included.
  out.write(document);
}

}  // namespace arvelt
