#ifndef ARVELT_STATS_CLASSIFY_H_
#define ARVELT_STATS_CLASSIFY_H_

// Which statistics a message takes part in, after the run's filters: the
// period, the echo tag and the chosen user.

#include <cstdint>

#include "bases/message_base.h"
#include "settings/run_settings.h"

namespace arvelt {

// Returns the statistics mask of |info| (0: skipped). With a period set it
// also rewrites info.writtenTime in normal form.
uint8_t classifyMessage(MessageInfo& info, const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_STATS_CLASSIFY_H_
