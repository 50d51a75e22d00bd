#include "report/json_report.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/dates.h"
#include "common/flavor.h"
#include "common/utf8_text.h"
#include "report/report_figures.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

void appendInteger(std::string& out, int64_t value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  out.append(digits, result.ptr);
}

// Escapes UTF-8 |text| into |out| in double quotes.
void appendEscaped(std::string& out, std::string_view text) {
  static const char HEX[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : text) {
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
  int64_t year = day.tm_year + 1900LL;
  int64_t month = day.tm_mon + 1LL;
  static const int DAYS_IN_MONTH[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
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
  char text[80];
  std::snprintf(text, sizeof(text), "\"%04d-%02d-%02dT%02d:%02d:%02d\"", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  out.append(text);
}

void appendCounts(std::string& out, const int32_t* counts, int size) {
  out.push_back('[');
  for (int i = 0; i < size; ++i) {
    if (i != 0) out.append(", ");
    appendInteger(out, counts[i]);
  }
  out.push_back(']');
}

const char* baseWord(char baseType) {
  switch (baseType) {
    case 'M':
      return "squish";
    case 'J':
      return "jam";
    case 'Q':
      return "hudson";
    case 'O':
      return "fido";
    case 'S':
    default:
      return "sdf";
  }
}

// The version as the closing line shows it, without its "ver." word.
std::string_view versionNumber() {
  std::string_view version = VERSION_TEXT;
  std::size_t dot = version.find("ver.");
  return dot == std::string_view::npos ? version : version.substr(dot + 4);
}

void appendArea(std::string& out, const BaseSelection& selection, const RunSettings& settings) {
  int codepage = settings.utf8Codepage;
  out.append("  \"area\": {\"type\": \"");
  out.append(baseWord(selection.baseType));
  out.append("\", \"path\": ");
  std::string path;
  appendPathAsUtf8(path, selection.basePath, codepage);
  appendEscaped(out, path);
  if (selection.baseType == 'Q') {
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

void appendSummary(std::string& out, RunTotals& totals) {
  // The span of days first: working it out carries the months of dates
  // the calendar could not normalise, as the text report shows them.
  uint32_t days = daysOfPeriod(totals);
  out.append("  \"summary\": {\"messages\": ");
  appendInteger(out, totals.messageCount);
  out.append(", \"users\": ");
  appendInteger(out, totals.users.count());
  out.append(", \"days\": ");
  appendInteger(out, days);
  out.append(", \"first\": ");
  DayStat* oldest = totals.days.last();
  if (oldest != nullptr) {
    appendDate(out, oldest->date);
  } else {
    out.append("null");
  }
  out.append(", \"last\": ");
  DayStat* newest = totals.days.first();
  if (newest != nullptr) {
    appendDate(out, newest->date);
  } else {
    out.append("null");
  }
  out.append(", \"messagesPerDay\": ");
  appendInteger(out, messagesPerDay(totals));
  out.append(", \"countHits\": ");
  appendInteger(out, totals.countHits);
  out.append("},\n");
}

void appendUsers(std::string& out, RunTotals& totals, int codepage) {
  out.append("  \"users\": [");
  const char* separator = "\n    ";
  for (UserStat* user = totals.users.first(); user != nullptr; user = totals.users.next()) {
    out.append(separator);
    separator = ",\n    ";
    out.append("{\"name\": ");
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
  out.append(totals.users.count() != 0 ? "\n  ],\n" : "],\n");
}

void appendSubjects(std::string& out, RunTotals& totals, int codepage) {
  out.append("  \"subjects\": [");
  const char* separator = "\n    ";
  for (SubjectStat* subject = totals.subjects.first(); subject != nullptr;
       subject = totals.subjects.next()) {
    out.append(separator);
    separator = ",\n    ";
    out.append("{\"subject\": ");
    appendJsonString(out,
                     std::string_view(subject->subject, strnlen(subject->subject, SUBJECT_LENGTH)),
                     codepage);
    out.append(", \"messages\": ");
    appendInteger(out, subject->count);
    out.push_back('}');
  }
  out.append(totals.subjects.count() != 0 ? "\n  ],\n" : "],\n");
}

void appendDays(std::string& out, RunTotals& totals) {
  out.append("  \"days\": [");
  const char* separator = "\n    ";
  for (DayStat* day = totals.days.last(); day != nullptr; day = totals.days.previous()) {
    out.append(separator);
    separator = ",\n    ";
    out.append("{\"date\": ");
    appendDate(out, day->date);
    out.append(", \"messages\": ");
    appendInteger(out, day->count);
    out.push_back('}');
  }
  out.append(totals.days.count() != 0 ? "\n  ],\n" : "],\n");
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text, int codepage) {
  std::string utf8;
  utf8.reserve(text.size() + 8);
  appendAsUtf8(utf8, text, codepage);
  appendEscaped(out, utf8);
}

void printJsonReport(RunTotals& totals, const BaseSelection& selection, const RunSettings& settings,
                     TextSink& out) {
  int codepage = settings.utf8Codepage;
  std::string document;
  document.append("{\n  \"program\": ");
  appendEscaped(document, programFlavor().programName);
  document.append(",\n  \"version\": ");
  appendEscaped(document, versionNumber());
  document.append(",\n");
  appendArea(document, selection, settings);
  appendSettings(document, settings);
  appendSummary(document, totals);
  appendUsers(document, totals, codepage);
  appendSubjects(document, totals, codepage);
  appendDays(document, totals);
  document.append("  \"weekdays\": ");
  appendCounts(document, totals.weekdayCounts, 7);
  document.append(",\n  \"hours\": ");
  appendCounts(document, totals.writtenHourCounts, 24);
  // Only the stat data file records when a message arrived.
  if (selection.baseType == 'S') {
    document.append(",\n  \"receivedHours\": ");
    appendCounts(document, totals.receivedHourCounts, 24);
  }
  document.append("\n}\n");
  out.write(document);
}

}  // namespace arvelt
