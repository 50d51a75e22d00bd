#ifndef ARVELT_APP_SITE_RUN_H_
#define ARVELT_APP_SITE_RUN_H_

// The run of arvelt-site: every area of a node's list read in parallel,
// each area's page, JSON document and text report written, the index of
// the node over them, and the whole site put in place in one step.

#include <string>

#include "settings/run_settings.h"

namespace arvelt {

// Exit statuses of arvelt-site.
constexpr int SITE_WRITTEN = 0;
constexpr int SITE_AREA_NOT_READ = 1;  // the site was written; an area is marked unread
constexpr int SITE_NOT_WRITTEN = 2;    // the list or the site failed; the old site stands

// Writes the site of the areas of |listPath| into |outDir| with |settings|
// applied to every area, reading |threads| areas at once (0: one per
// processor). Errors go to standard error; on a terminal, a line for each
// finished area.
int writeSite(const std::string& outDir, const std::string& listPath, const RunSettings& settings,
              unsigned threads = 0);

}  // namespace arvelt

#endif  // ARVELT_APP_SITE_RUN_H_
