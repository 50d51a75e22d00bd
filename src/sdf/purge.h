#ifndef ARVELT_SDF_PURGE_H_
#define ARVELT_SDF_PURGE_H_

// Drops the records of the stat data file received before a day: the
// records kept are written to a new file in the same directory, flushed,
// and renamed over the old one, so that the file is whole at every moment.

#include <cstdint>
#include <string>

#include "sdf/stat_data_file.h"

namespace arvelt {

struct PurgeResult {
  bool done = false;
  int64_t kept = 0;
  int64_t dropped = 0;
  std::string failure;  // what failed and where, when not done
};

// Keeps the records of |file| received at |firstKept| (seconds since 1970)
// or later. On a failure the file is left as it was.
PurgeResult purgeBefore(StatDataFile& file, uint32_t firstKept);

}  // namespace arvelt

#endif  // ARVELT_SDF_PURGE_H_
