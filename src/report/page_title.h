#ifndef ARVELT_REPORT_PAGE_TITLE_H_
#define ARVELT_REPORT_PAGE_TITLE_H_

// What the web page calls the area: the echo tag when one was given, else
// the base's own file or directory name. A page is often published, and
// the path of the base on the sysop's system is shown only when asked for
// (ShowPath).

#include <string>
#include <string_view>

#include "bases/base_catalogue.h"
#include "settings/run_settings.h"

namespace arvelt {

// The last name of |path|, trailing slashes dropped ("/fido/sysop/" gives
// "sysop"); |path| itself when it has no name of its own ("/", "").
std::string_view baseName(std::string_view path);

// The page's title and top heading as markup, escaped:
// "Statistics of TAG" or "Statistics of NAME", then ", user U" for a
// chosen user.
std::string pageHeading(const BaseSelection& selection, const RunSettings& settings);

// The line under the heading that names the base: its format and name
// ("JAM sysop", "Hudson hudson 3"), or its path as given with ShowPath.
std::string pageBaseLine(const BaseSelection& selection, const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_REPORT_PAGE_TITLE_H_
