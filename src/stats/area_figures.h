#ifndef ARVELT_STATS_AREA_FIGURES_H_
#define ARVELT_STATS_AREA_FIGURES_H_

// The figures of one area of a node, as the "By area" section shows them:
// worked out from the area's own statistics, so that they agree with the
// summary a run over that area alone prints.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace arvelt {

struct AreaFigures {
  std::string tag;
  bool opened = true;  // false: the area could not be opened; no figures
  int32_t messages = 0;
  int32_t users = 0;   // authors and recipients, as the summary counts them
  uint32_t days = 0;   // of the period, both ends counted; 0: no day listed
  std::tm firstDay{};  // the oldest listed day, at 00:00:00
  std::tm lastDay{};   // the newest
  int64_t perDay = 0;  // messages ÷ days, truncated; 0 without days
  // Messages of each listed day, oldest first: (seconds of the day at
  // 00:00:00, messages).
  std::vector<std::pair<uint32_t, int32_t>> dayCounts;
};

}  // namespace arvelt

#endif  // ARVELT_STATS_AREA_FIGURES_H_
