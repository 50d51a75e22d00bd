#ifndef ARVELT_SETTINGS_AREA_LIST_H_
#define ARVELT_SETTINGS_AREA_LIST_H_

// The areas of a node as a list the sysop already keeps: the tosser's
// configuration (AREA/NETMAIL/LOCALAREA lines), an areas.bbs, or a list of
// our own ("TAG BASEWORD PATH [BOARD]"). The kind is told by the content.

#include <string>
#include <string_view>
#include <vector>

#include "settings/command_line.h"

namespace arvelt {

enum class AreaListKind { kTosserConfig, kAreasBbs, kOwnList };

struct AreaListEntry {
  std::string tag;  // as the list spells it
  BaseSelection base;
  int line = 0;  // of the list, from 1
};

struct AreaList {
  AreaListKind kind = AreaListKind::kOwnList;
  std::vector<AreaListEntry> areas;  // in the order of the list
};

// The longest line and the largest list read; beyond either the list is
// refused rather than read in part.
constexpr std::size_t AREA_LIST_LINE_LIMIT = 4096;
constexpr std::size_t AREA_LIST_SIZE_LIMIT = std::size_t{16} << 20;

// Reads |content|, the list named |listName|. Relative base paths are taken
// from |directory| (empty: as written). On a fault returns false with every
// faulty line in |error|, one "NAME:LINE: why" per line; a list with a
// faulty line is not used at all.
bool parseAreaList(const std::string& listName, std::string_view content,
                   const std::string& directory, AreaList& list, std::string& error);

// Reads the list file |fileName| (a regular file, relative base paths taken
// from its directory). False with "NAME: why" or the lines' faults in
// |error|.
bool readAreaList(const std::string& fileName, AreaList& list, std::string& error);

// The name of a list kind for the console: "tosser configuration",
// "areas.bbs", "area list".
const char* areaListKindName(AreaListKind kind);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_AREA_LIST_H_
