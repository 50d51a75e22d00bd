/*
 * Works out how the web page names its area, as escaped markup for the heading and the line below
 * it.
 */
#include "report/page_title.h"

#include "report/html_page.h"

namespace arvelt {

std::string_view baseName(std::string_view path) {
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  size_t slash = trimmed.rfind('/');
  // After the trimming only "/" itself can still end in a slash, and it is returned whole.
  if (slash == std::string_view::npos || slash + 1 == trimmed.size()) return trimmed;
  return trimmed.substr(slash + 1);
}

std::string pageHeading(const BaseSelection& selection, const RunSettings& settings) {
  int codepage = settings.utf8Codepage;
  std::string heading = "Statistics of ";
  if (settings.echoTag) {
    heading += htmlText(*settings.echoTag, codepage);
  } else {
    heading += htmlPathText(baseName(selection.basePath), codepage);
  }
  if (settings.userName) heading += ", user " + htmlText(*settings.userName, codepage);
  return heading;
}

std::string pageBaseLine(const BaseSelection& selection, const RunSettings& settings) {
  BaseSelection shown = selection;
  // Only the copy is shortened, so the caller's selection keeps its full path.
  if (!settings.showPath) shown.basePath = std::string(baseName(selection.basePath));
  return htmlPathText(areaDescription(shown), settings.utf8Codepage);
}

}  // namespace arvelt
