#ifndef ARVELT_REPORT_TEXT_LAYOUT_H_
#define ARVELT_REPORT_TEXT_LAYOUT_H_

// The columns of the text report's tables, which follow the longest name
// and subject of the run, and the rule its box lines are cut from.

#include <cstdint>

#include "stats/statistics.h"

namespace arvelt {

// 80 horizontal box characters; every rule of the text report is a prefix.
inline constexpr char RULE_LINE[] =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

struct TextLayout {
  int32_t nameWidth;     // of the longest name, uncapped
  int32_t subjectWidth;  // of the longest subject, at most 60
};

// The layout of the text report of |totals|: a pass over the records of
// the users and of the subjects.
TextLayout textLayout(const RunTotals& totals);

}  // namespace arvelt

#endif  // ARVELT_REPORT_TEXT_LAYOUT_H_
