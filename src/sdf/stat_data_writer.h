#ifndef ARVELT_SDF_STAT_DATA_WRITER_H_
#define ARVELT_SDF_STAT_DATA_WRITER_H_

// Appends a record to the stat data file for every message of one input,
// any message base: a packet as it arrives, or an existing area. The text
// size of a record is what the statistics count as the author's written
// text, measured by the same code as the walk, so that a report of the
// stat data file shows the same figures as a report of the area.

#include <cstdint>
#include <string>

#include "bases/message_base.h"
#include "sdf/dupe_index.h"
#include "sdf/stat_data_file.h"

namespace arvelt {

struct AppendOptions {
  // The area tag of messages whose base gives none (every base but a
  // packet); must not be empty where it is needed.
  std::string areaTag;
  // The time received: the base's own arrival date where it stores one,
  // else the time written (an import); or |receivedSeconds| for every
  // message (an add).
  bool arrivalFromBase = false;
  uint32_t receivedSeconds = 0;
  // Where set, a message this index has seen adds no record, and the
  // fingerprints of those added go into it with the records.
  DupeIndex* dupes = nullptr;
};

struct AppendResult {
  bool added = false;  // the input's records are in the file, flushed
  int64_t records = 0;
  int64_t duplicates = 0;  // messages left out as seen before
  std::string failure;     // what failed and where, when not added
};

// Appends the records of every message of |base|, which is open, all or
// nothing: on a damaged base (MessageBase::damage) or a failed write the
// file is cut back to its size before.
AppendResult appendMessages(StatDataFile& file, MessageBase& base, const AppendOptions& options);

}  // namespace arvelt

#endif  // ARVELT_SDF_STAT_DATA_WRITER_H_
