#ifndef ARVELT_APP_SITE_NAMES_H_
#define ARVELT_APP_SITE_NAMES_H_

// The file names of a site's area pages, made from the areas' tags: safe
// on any web server and file system whatever a tag holds.

#include <string>
#include <vector>

namespace arvelt {

// The longest name made, before a suffix that tells colliding names apart.
constexpr std::size_t SITE_NAME_LIMIT = 64;

// One name per tag, in order, without extension: only ASCII letters,
// digits, '.', '-' and '_' (any other byte becomes '_'), never beginning
// with '.' (so never "." or ".." or a hidden file), at most SITE_NAME_LIMIT
// bytes and a suffix, never "index", and distinct from every other even
// where letter case is ignored ("-2", "-3", ... added in list order).
std::vector<std::string> siteFileNames(const std::vector<std::string>& tags);

}  // namespace arvelt

#endif  // ARVELT_APP_SITE_NAMES_H_
