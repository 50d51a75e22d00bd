#ifndef ARVELT_REPORT_HTML_REPORT_H_
#define ARVELT_REPORT_HTML_REPORT_H_

// The report as one self-contained web page: the sections of the text
// report that are switched on, in its order and with its figures, as
// tables and inline SVG charts, with no script, external file or font, so
// that a sysop can publish it as it is.

#include "common/text_sink.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

class OriginTablesAhead;

// Writes the page of a run to |out|, which must pass bytes on unconverted:
// the page is UTF-8, converted from the code page of settings.utf8Codepage
// (866, else 437). The origin tables come from |originsAhead| where given.
void printHtmlReport(const RunTotals& totals, const BaseSelection& selection,
                     const RunSettings& settings, TextSink& out,
                     OriginTablesAhead* originsAhead = nullptr);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_REPORT_H_
