#ifndef ARVELT_REPORT_HTML_CONTENTS_H_
#define ARVELT_REPORT_HTML_CONTENTS_H_

// The web page's table of contents: a link to each section it shows, in
// their order, so that a long page can be read from its top.

#include <string>

#include "report/html_page.h"

namespace arvelt {

// The <nav> of the sections opened on |page| so far; "" when there are
// none.
std::string htmlContents(const HtmlPage& page);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_CONTENTS_H_
