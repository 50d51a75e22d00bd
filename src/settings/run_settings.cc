#include "settings/run_settings.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/dates.h"
#include "common/letter_case.h"
#include "common/text_sink.h"
#include "console/console.h"
#include "settings/decimal.h"
#include "settings/period.h"

namespace arvelt {

namespace {

struct SwitchKeyword {
  const char* keyword;
  bool RunSettings::*field;
  int32_t RunSettings::*top;  // null when the keyword takes no ":N"
};

// Tried in this order: "SortByTotal" must come before "SortByTo", which is
// a prefix of it.
constexpr SwitchKeyword SWITCHES[] = {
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

// User names and count strings are written with '_' for a blank, since
// blanks separate the tokens of an @-file.
std::string underscoresToBlanks(const char* value) {
  std::string text = value;
  for (char& c : text) {
    if (c == '_') c = ' ';
  }
  return text;
}

char upperAsciiLetter(char c) {
  unsigned char code = static_cast<unsigned char>(c);
  return code >= 'a' && code <= 'z' ? static_cast<char>(code - 'a' + 'A') : c;
}

void printError(const char* token) { consoleError("Error: %s\n", token); }

bool applyPeriod(RunSettings& settings, const char* token) {
  CalendarSeconds start;
  CalendarSeconds end;
  if (!parsePeriod(token + 1, start, end)) {
    printError(token);
    return false;
  }
  settings.periodStart = start;
  settings.periodEnd = end;
  settings.periodSet = true;
  char text[32];
  formatAscTime(secondsToTime(start), text);
  consolePrint("Date: %.24s - ", text);
  formatAscTime(secondsToTime(end), text);
  consolePrint("%.24s\n", text);
  return true;
}

bool applyTop(RunSettings& settings, const char* token) {
  int32_t top = readAtoi(token + 1);
  if (top == 0) {
    printError(token);
    return false;
  }
  settings.topByFrom = top;
  settings.topByTo = top;
  settings.topByTotal = top;
  settings.topBySize = top;
  settings.topByQPercent = top;
  settings.topSubjesByTotal = top;
  settings.topByNet = top;
  settings.topByNode = top;
  settings.topPrograms = top;
  settings.topByQuoters = top;
  settings.topByOriginal = top;
  consolePrint("Top = %d\n", top);
  return true;
}

// Switches the conversion of everything written from now on, report and
// console alike, and echoes the setting (after switching, so the echo is
// converted too).
bool applyUtf8(RunSettings& settings, const char* token) {
  int codepage = utf8KeywordCodepage(token);
  if (codepage == UTF8_BAD_CODEPAGE) {
    printError(token);
    return false;
  }
  settings.utf8Codepage = codepage;
  reportSink().setCodepage(codepage);
  consoleSink().setCodepage(codepage);
  if (token[4] == ':') {
    consolePrint("Utf8: On Codepage: %d\n", codepage);
    return true;
  }
  consolePrint("Utf8: %s\n", onOffText(codepage != 0));
  return true;
}

}  // namespace

int utf8KeywordCodepage(const char* token) {
  if (compareNoCasePrefix(token, "Utf8", 4) != 0) return UTF8_NOT_KEYWORD;
  // As with the report switches: '-' is off, ':' names the code page and
  // anything else after the keyword is on, from the PC's own code page.
  char next = token[4];
  if (next == '-') return 0;
  if (next != ':') return 437;
  if (std::strcmp(token + 5, "437") == 0) return 437;
  if (std::strcmp(token + 5, "866") == 0) return 866;
  return UTF8_BAD_CODEPAGE;
}

const char* onOffText(bool value) { return value ? "On" : "Off"; }

bool applySwitch(const char* token, const char* keyword, bool& field, int32_t* top) {
  std::size_t length = std::strlen(keyword);
  if (compareNoCasePrefix(token, keyword, length) != 0) return false;
  char next = token[length];
  field = next != '-';
  consolePrint("%s: %s", keyword, onOffText(field));
  if (top != nullptr && next == ':') {
    *top = readAtoi(token + length + 1);
    consolePrint(" Top: %d", *top);
  }
  consolePrint("\n");
  return true;
}

bool applyKeyword(RunSettings& settings, const char* token) {
  for (const SwitchKeyword& s : SWITCHES) {
    int32_t* top = s.top != nullptr ? &(settings.*s.top) : nullptr;
    if (applySwitch(token, s.keyword, settings.*s.field, top)) return true;
  }
  // The two report forms beside the text: switching one on puts it in
  // place of the other; switching it off leaves the text report, unless
  // the other form is on.
  for (ReportForm form : {ReportForm::kHtml, ReportForm::kJson}) {
    bool on = settings.reportForm == form;
    if (!applySwitch(token, form == ReportForm::kHtml ? "Html" : "Json", on, nullptr)) continue;
    if (on) {
      settings.reportForm = form;
    } else if (settings.reportForm == form) {
      settings.reportForm = ReportForm::kText;
    }
    return true;
  }
  if (applySwitch(token, "ShowPath", settings.showPath, nullptr)) return true;
  if (applySwitch(token, "Quiet", settings.quiet, nullptr)) return true;
  bool byArea = false;
  if (applySwitch(token, "ByArea", byArea, nullptr)) {
    settings.byArea = byArea;
    return true;
  }
  // Before the one-letter options: "Utf8" must never reach 'u'.
  if (utf8KeywordCodepage(token) != UTF8_NOT_KEYWORD) {
    return applyUtf8(settings, token);
  }
  if (compareNoCase(token, "NoSubjes") == 0) {
    settings.statMask &= static_cast<uint8_t>(~STAT_SUBJECT);
    consolePrint("Subj list: off\n");
    return true;
  }
  if (compareNoCasePrefix(token, "EchoTag", 7) == 0) {
    if (token[7] != ':') {
      printError(token);
      return false;
    }
    settings.echoTag = std::string(token + 8);
    consolePrint("EchoTag = %s\n", settings.echoTag->c_str());
    return true;
  }
  switch (upperAsciiLetter(token[0])) {
    case 'C':
      if (token[1] == '\0') {
        printError(token);
        return false;
      }
      settings.countText = underscoresToBlanks(token + 1);
      consolePrint("Count = %s\n", settings.countText->c_str());
      return true;
    case 'M':
      return applyPeriod(settings, token);
    case 'T':
      return applyTop(settings, token);
    case 'U':
      if (token[1] == '\0') {
        printError(token);
        return false;
      }
      settings.userName = underscoresToBlanks(token + 1);
      consolePrint("User = %s\n", settings.userName->c_str());
      return true;
    default:
      // A warning only: @-files written for other versions still run.
      consolePrint("Param \"%s\" ignored.\n", token);
      return true;
  }
}

}  // namespace arvelt
