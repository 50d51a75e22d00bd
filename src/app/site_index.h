#ifndef ARVELT_APP_SITE_INDEX_H_
#define ARVELT_APP_SITE_INDEX_H_

// The two index files of a node's site: index.html, the areas in one table
// (busiest first, each with a small chart of its messages per day and a
// link to its page) above the node's combined report, and index.json, the
// same table with the node's report as a JSON document.

#include <string>
#include <vector>

#include "stats/area_figures.h"

namespace arvelt {

struct SiteArea {
  AreaFigures figures;   // figures.opened false: the area could not be opened
  std::string fileName;  // of its files, without extension (app/site_names.h)
};

// |nodePage| is the node's report as a whole page; the table goes in at
// the top of its <main>. |allMessages|: the node's messages.
std::string siteIndexPage(const std::vector<SiteArea>& areas, int32_t allMessages,
                          const std::string& nodePage);

// |nodeDocument| is the node's report as a JSON document. |listPath| and
// |codepage| as the run was given them.
std::string siteIndexDocument(const std::vector<SiteArea>& areas, int32_t allMessages,
                              const std::string& listPath, const std::string& nodeDocument,
                              int codepage);

// The order of the index: most messages first, then in the list's order;
// areas that could not be opened last.
std::vector<const SiteArea*> busiestFirst(const std::vector<SiteArea>& areas);

// The chart of messages per day of |figures| as inline SVG markup.
std::string messagesPerDayChart(const AreaFigures& figures);

}  // namespace arvelt

#endif  // ARVELT_APP_SITE_INDEX_H_
