#ifndef ARVELT_STATS_AREA_TALLY_H_
#define ARVELT_STATS_AREA_TALLY_H_

// The "By area" figures of a base that holds several areas (the stat data
// file): every counted message is also counted under its record's echo
// tag, letter case ignored, in statistics of that tag's own.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bases/base_catalogue.h"
#include "stats/area_figures.h"
#include "stats/message_digest.h"
#include "stats/statistics.h"

namespace arvelt {

class AreaTally {
 public:
  // |stores|: what the base stores, as the run counts it.
  explicit AreaTally(BaseStores stores) : stores_(stores) {}
  AreaTally(const AreaTally&) = delete;
  AreaTally& operator=(const AreaTally&) = delete;

  // Counts |digest| (its mask not 0) under its echo tag: the walk's part
  // of the statistics (the days among them) and the users, as the run
  // counts them.
  void add(const MessageDigest& digest);

  // The figures of every tag, in the order of the tags (letter case
  // ignored), each spelt as its first message spelt it.
  std::vector<AreaFigures> figures();

 private:
  struct Area {
    std::string tag;
    RunTotals totals;
  };
  BaseStores stores_;
  // By the tag with A to Z folded to lower case.
  std::map<std::string, std::unique_ptr<Area>> areas_;
  Area* last_ = nullptr;  // the area of the last message: runs of one tag skip the lookup
};

}  // namespace arvelt

#endif  // ARVELT_STATS_AREA_TALLY_H_
