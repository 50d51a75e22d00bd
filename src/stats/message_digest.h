#ifndef ARVELT_STATS_MESSAGE_DIGEST_H_
#define ARVELT_STATS_MESSAGE_DIGEST_H_

// What the walk learns of one message before it is counted: its header,
// the statistics it takes part in, the hashes its records are filed under
// and the measure of its text. A digest depends on the message alone, so
// the readers of a large area make digests ahead of the counting, each on
// its own thread, and the counting adds them in the walk's order.

#include <cstdint>
#include <string_view>

#include "bases/base_catalogue.h"
#include "bases/message_base.h"
#include "common/message_origin.h"
#include "measure/text_measure.h"
#include "settings/run_settings.h"

namespace arvelt {

// What the origin tables take of one message, where the base was asked
// for origins and the mask counts the author.
struct OriginDigest {
  MessageOrigin origin;
};

struct MessageDigest {
  MessageInfo info;
  uint8_t mask = 0;  // the statistics mask; 0: skipped
  // listingHash of the names and subject, where the mask counts them.
  uint64_t toHash = 0;
  uint64_t fromHash = 0;
  uint64_t subjectHash = 0;
  uint64_t dayHash = 0;  // dayHash of the written time, where the mask counts it
  TextMeasure text;      // of the author's text, where the mask counts it
  // Where the origin goes, kept apart by whoever keeps the digest and
  // given only where the base is asked for origins: the counting threads
  // take every digest of a shard from the reader that made it, and a
  // digest with its origin inside is a fifth larger in all the runs that
  // count none. Filled where the mask counts the author; else not set.
  OriginDigest* origin = nullptr;
};

// Completes |digest|, whose info the base has just filled with its
// current message: strips the reply prefix, classifies it, hashes what is
// counted and, when the author is counted, measures the text where the
// base |stores| texts (the stat data file keeps a text size instead), and
// where the base is asked for origins, fills |digest.origin|, which must
// then be given.
void digestMessage(MessageDigest& digest, MessageBase& base, BaseStores stores,
                   const RunSettings& settings);

// The count string of |settings| as the text measure takes it.
CountText countTextOf(const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_STATS_MESSAGE_DIGEST_H_
