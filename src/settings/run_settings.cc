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

void printError(const char* token) { consolePrint("Error: %s\n", token); }

void applyPeriod(RunSettings& settings, const char* token) {
  CalendarSeconds start;
  CalendarSeconds end;
  if (!parsePeriod(token + 1, start, end)) {
    printError(token);
    return;
  }
  settings.periodStart = start;
  settings.periodEnd = end;
  settings.periodSet = true;
  char text[32];
  formatAscTime(secondsToTime(start), text);
  consolePrint("Date: %.24s - ", text);
  formatAscTime(secondsToTime(end), text);
  consolePrint("%.24s\n", text);
}

void applyTop(RunSettings& settings, const char* token) {
  int32_t top = readAtoi(token + 1);
  if (top == 0) {
    printError(token);
    return;
  }
  settings.topByFrom = top;
  settings.topByTo = top;
  settings.topByTotal = top;
  settings.topBySize = top;
  settings.topByQPercent = top;
  settings.topSubjesByTotal = top;
  consolePrint("Top = %d\n", top);
}

// Switches the conversion of everything written from now on, report and
// console alike, and echoes the setting (after switching, so the echo is
// converted too).
void applyUtf8(RunSettings& settings, const char* token) {
  int codepage = utf8KeywordCodepage(token);
  if (codepage == UTF8_BAD_CODEPAGE) {
    printError(token);
    return;
  }
  settings.utf8Codepage = codepage;
  reportSink().setCodepage(codepage);
  consoleSink().setCodepage(codepage);
  if (token[4] == ':') {
    consolePrint("Utf8: On Codepage: %d\n", codepage);
    return;
  }
  consolePrint("Utf8: %s\n", onOffText(codepage != 0));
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

void applyKeyword(RunSettings& settings, const char* token) {
  for (const SwitchKeyword& s : SWITCHES) {
    int32_t* top = s.top != nullptr ? &(settings.*s.top) : nullptr;
    if (applySwitch(token, s.keyword, settings.*s.field, top)) return;
  }
  // The two report forms beside the text: switching one on switches the
  // other off, so that standard output is always one document.
  if (applySwitch(token, "Html", settings.html, nullptr)) {
    if (settings.html) settings.json = false;
    return;
  }
  if (applySwitch(token, "Json", settings.json, nullptr)) {
    if (settings.json) settings.html = false;
    return;
  }
  if (applySwitch(token, "ShowPath", settings.showPath, nullptr)) return;
  // Before the one-letter options: "Utf8" must never reach 'u'.
  if (utf8KeywordCodepage(token) != UTF8_NOT_KEYWORD) {
    applyUtf8(settings, token);
    return;
  }
  if (compareNoCase(token, "NoSubjes") == 0) {
    settings.statMask &= static_cast<uint8_t>(~STAT_SUBJECT);
    consolePrint("Subj list: off\n");
    return;
  }
  if (compareNoCasePrefix(token, "EchoTag", 7) == 0) {
    if (token[7] != ':') {
      printError(token);
      return;
    }
    settings.echoTag = std::string(token + 8);
    consolePrint("EchoTag = %s\n", settings.echoTag->c_str());
    return;
  }
  switch (upperAsciiLetter(token[0])) {
    case 'C':
      if (token[1] == '\0') {
        printError(token);
        return;
      }
      settings.countText = underscoresToBlanks(token + 1);
      consolePrint("Count = %s\n", settings.countText->c_str());
      return;
    case 'M':
      applyPeriod(settings, token);
      return;
    case 'T':
      applyTop(settings, token);
      return;
    case 'U':
      if (token[1] == '\0') {
        printError(token);
        return;
      }
      settings.userName = underscoresToBlanks(token + 1);
      consolePrint("User = %s\n", settings.userName->c_str());
      return;
    default:
      consolePrint("Param \"%s\" ignored.\n", token);
      return;
  }
}

}  // namespace arvelt
