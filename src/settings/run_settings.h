#ifndef ARVELT_SETTINGS_RUN_SETTINGS_H_
#define ARVELT_SETTINGS_RUN_SETTINGS_H_

// What a run looks at and what it prints, with the keywords and one-letter
// options that change it and echo each accepted setting on the console.

#include <cstdint>
#include <optional>
#include <string>

#include "common/dates.h"

namespace arvelt {

// A top count that means "no limit".
constexpr int32_t NO_LIMIT = -1;

// Statistics mask bits: which groups of statistics a message adds to.
constexpr uint8_t STAT_FROM = 1;
constexpr uint8_t STAT_TO = 2;
constexpr uint8_t STAT_TIME = 4;
constexpr uint8_t STAT_SUBJECT = 8;

// The form of the report on standard output: the text report, an HTML
// page or a JSON document. One of them, so standard output is always one
// document.
enum class ReportForm { kText, kHtml, kJson };

struct RunSettings {
  bool summary = true;
  bool sortByName = true;
  bool sortByFrom = true;
  bool sortByTotal = true;
  bool sortByTo = true;
  bool sortBySize = true;
  bool sortByQPercent = false;
  bool subjesByName = false;
  bool subjesByTotal = false;
  bool byDays = true;
  bool byWDay = true;
  bool byTime = true;
  bool byRecTime = false;
  // The figures of each area: unset means on for a node's area list and
  // off for one area (see byAreaWanted).
  std::optional<bool> byArea;
  // Where the mail comes from and what wrote it, off by default.
  bool sortByNet = false;
  bool sortByNode = false;
  bool programs = false;
  bool sortByQuoters = false;
  bool sortByOriginal = false;

  int32_t topByFrom = NO_LIMIT;
  int32_t topByTo = NO_LIMIT;
  int32_t topByTotal = NO_LIMIT;
  int32_t topBySize = NO_LIMIT;
  int32_t topByQPercent = NO_LIMIT;
  int32_t topSubjesByTotal = NO_LIMIT;
  int32_t topByNet = NO_LIMIT;
  int32_t topByNode = NO_LIMIT;
  int32_t topPrograms = NO_LIMIT;
  int32_t topByQuoters = NO_LIMIT;
  int32_t topByOriginal = NO_LIMIT;

  uint8_t statMask = 0xFF;
  std::optional<std::string> userName;  // underscores already blanks
  bool periodSet = false;
  CalendarSeconds periodStart = 0;  // first second, 00:00:00
  CalendarSeconds periodEnd = 0;    // last second, 23:59:59
  std::optional<std::string> echoTag;
  std::optional<std::string> countText;  // underscores already blanks

  // 0: output as stored (CP437); 437 or 866: converted to UTF-8.
  int utf8Codepage = 0;

  ReportForm reportForm = ReportForm::kText;

  // The web page names the base by its path on this system, not by its
  // file or directory name alone.
  bool showPath = false;

  // Standard error carries nothing but the errors: no banner, echo,
  // progress or usage text. The value the tokens end with holds for the
  // whole run, so the entry point reads them ahead for it.
  bool quiet = false;

  // Whether a section asks the base for the origin address and the
  // program of each message.
  bool countsOrigins() const { return sortByNet || sortByNode || programs; }
};

// Applies one token that is not a base word and prints its echo or error
// line. Returns false after an "Error:" line (a keyword or option with a
// value it cannot take), which leaves the settings as they were; a token
// that fits nothing is "ignored" with a warning and returns true.
bool applyKeyword(RunSettings& settings, const char* token);

// Applies |token| when it begins with |keyword| (letter case ignored):
// sets |field| (and |top| after ":N", when the keyword has one), prints
// the echo line and returns true. Returns false otherwise.
bool applySwitch(const char* token, const char* keyword, bool& field, int32_t* top);

// What a Utf8 keyword token asks for: 437 or 866 to convert the report and
// the console from that code page to UTF-8, 0 to stop converting,
// UTF8_BAD_CODEPAGE for "Utf8:" with any other code page, and
// UTF8_NOT_KEYWORD when |token| does not begin with "Utf8" (letter case
// ignored). Used by applyKeyword and by the entry point, which looks
// ahead for it so that the banner is converted too.
constexpr int UTF8_NOT_KEYWORD = -2;
constexpr int UTF8_BAD_CODEPAGE = -1;
int utf8KeywordCodepage(const char* token);

// Whether the "By area" section is on, for a run over a node's area list
// (|node|) or over one base.
inline bool byAreaWanted(const RunSettings& settings, bool node) {
  return settings.byArea.value_or(node);
}

// "On" or "Off".
const char* onOffText(bool value);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_RUN_SETTINGS_H_
