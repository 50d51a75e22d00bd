#ifndef ARVELT_REPORT_HTML_STYLE_H_
#define ARVELT_REPORT_HTML_STYLE_H_

// The web page's own style sheet, inline in its <head>: readable on a
// phone and in print, with the numbering of long tables' rows.

namespace arvelt {

extern const char* const HTML_STYLE;

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_STYLE_H_
