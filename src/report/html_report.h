#ifndef ARVELT_REPORT_HTML_REPORT_H_
#define ARVELT_REPORT_HTML_REPORT_H_

// The report as one self-contained web page: the sections of the text
// report that are switched on, in its order and with its figures, as
// tables and inline SVG charts, with no script, external file or font, so
// that a sysop can publish it as it is.

#include <string>
#include <string_view>

#include "common/text_sink.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

// Writes the page of a run to |out|, which must pass bytes on unconverted:
// the page is UTF-8, converted from the code page of settings.utf8Codepage
// (866, else 437). Walks the lists with their cursors but changes no
// figure.
void printHtmlReport(RunTotals& totals, const BaseSelection& selection, const RunSettings& settings,
                     TextSink& out);

// Appends |text| (bytes of code page |codepage|: 866, else 437) to |page|
// as HTML text: UTF-8, with & < > " ' as character references and every
// control byte (below 0x20, and 0x7F) as '?', so that no stored text can
// become markup or reach a terminal.
void appendHtmlText(std::string& page, std::string_view text, int codepage);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_REPORT_H_
