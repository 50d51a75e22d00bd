#ifndef ARVELT_WALK_AREA_WALK_H_
#define ARVELT_WALK_AREA_WALK_H_

// The walk over every message of an area: the progress line, Esc, the
// text read limit, and the counting of each message into the run's
// statistics, read alone or with reader threads ahead.

#include "bases/base_catalogue.h"
#include "bases/message_base.h"
#include "settings/run_settings.h"
#include "stats/area_tally.h"
#include "stats/statistics.h"
#include "walk/shard_readers.h"

namespace arvelt {

// Walks every message of |base|, which stores |stores|, into |totals|
// as |plan| says; the counts and the console are the same for every plan.
// False when Esc ended the walk ("Aborted.." is on the console). Every
// counted message is also added to |tally|, when given, in the walk's order.
bool walkArea(MessageBase& base, BaseStores stores, const RunSettings& settings,
              const WalkPlan& plan, RunTotals& totals, AreaTally* tally = nullptr);

}  // namespace arvelt

#endif  // ARVELT_WALK_AREA_WALK_H_
