#ifndef ARVELT_REPORT_JSON_REPORT_H_
#define ARVELT_REPORT_JSON_REPORT_H_

// The report as one JSON document for other programs: everything the run
// counted, whatever the section switches and top counts say, with names,
// subjects and tags as UTF-8. The layout is described by
// doc/arvelt-report.schema.json.

#include <string>
#include <string_view>

#include "common/text_sink.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

class OriginTablesAhead;

// Writes the document, ending with a line feed, to |out|, which must pass
// bytes on unconverted: the texts are converted here, from code page 866
// when settings.utf8Codepage is 866 and from code page 437 otherwise. The
// origin tables come from |originsAhead| where given.
void printJsonReport(const RunTotals& totals, const BaseSelection& selection,
                     const RunSettings& settings, TextSink& out,
                     OriginTablesAhead* originsAhead = nullptr);

// Appends |text| to |out| as a JSON string: converted to UTF-8 from
// |codepage| (as appendAsUtf8), in double quotes, with the quote, the
// backslash and every byte below 0x20 escaped.
void appendJsonString(std::string& out, std::string_view text, int codepage);

}  // namespace arvelt

#endif  // ARVELT_REPORT_JSON_REPORT_H_
