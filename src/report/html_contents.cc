#include "report/html_contents.h"

namespace arvelt {

std::string htmlContents(const HtmlPage& page) {
  if (page.sections().empty()) return "";
  // Ids and titles are the page's own words, never a stored text.
  std::string nav = "<nav aria-label=\"Contents\"><ul>\n";
  for (const HtmlPage::Section& section : page.sections()) {
    nav += "<li><a href=\"#" + section.id + "\">" + section.title + "</a></li>\n";
  }
  return nav + "</ul></nav>\n";
}

}  // namespace arvelt
