/*
 * Each digest is routed to the statistics of its echo tag, created when the tag first appears, and
 * figures() then turns every area's totals into one row.
 */
#include "stats/area_tally.h"

#include <cstring>

#include "common/letter_case.h"
#include "stats/accumulate.h"
#include "stats/node_totals.h"

namespace arvelt {

void AreaTally::add(const MessageDigest& digest) {
  const char* tag = digest.info.areaTag;
  if (last_ == nullptr || compareNoCase(last_->tag.c_str(), tag) != 0) {
    std::string key(tag, strnlen(tag, sizeof(digest.info.areaTag)));
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // A new key yields a null pointer, filled just below. "Main" and "MAIN" share the key "main",
    // and the area keeps whichever spelling came first.
    std::unique_ptr<Area>& area = areas_[key];
    if (area == nullptr) {
      area = std::make_unique<Area>();
      area->tag.assign(tag, strnlen(tag, sizeof(digest.info.areaTag)));
    }
    last_ = area.get();
  }
  addMessagePart<WALK_PART>(last_->totals, digest, stores_);
  addMessagePart<STAT_TO | STAT_FROM>(last_->totals, digest, stores_);
  addMessagePart<COUNTERS_APART_PART>(last_->totals, digest, stores_);
}

std::vector<AreaFigures> AreaTally::figures() {
  std::vector<AreaFigures> all;
  for (auto& [key, area] : areas_) all.push_back(figuresOfArea(area->tag, area->totals));
  return all;
}

}  // namespace arvelt
