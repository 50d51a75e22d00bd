/*
 * Turns a message's header into a finished digest: the mask is made first, and it then decides
 * which hashes are made and whether the text is read at all.
 */
#include "stats/message_digest.h"

#include "stats/classify.h"
#include "stats/reply_prefix.h"
#include "stats/statistics.h"

namespace arvelt {

CountText countTextOf(const RunSettings& settings) {
  if (!settings.countText) return std::nullopt;
  return std::string_view(*settings.countText);
}

void digestMessage(MessageDigest& digest, MessageBase& base, BaseStores stores,
                   const RunSettings& settings) {
  MessageInfo& info = digest.info;
  // Must come before the classifying and the subject hash, which both take the subject without its
  // prefix.
  stripReplyPrefix(info.subject);
  digest.mask = classifyMessage(info, settings);
  digest.toHash = digest.mask & STAT_TO ? listingHash(info.toName) : 0;
  digest.fromHash = digest.mask & STAT_FROM ? listingHash(info.fromName) : 0;
  digest.subjectHash = digest.mask & STAT_SUBJECT ? listingHash(info.subject) : 0;
  digest.dayHash = digest.mask & STAT_TIME ? dayHash(info.writtenTime) : 0;
  // Cleared first, so a digest used again keeps no sizes from its last message.
  digest.text = TextMeasure();
  if ((digest.mask & STAT_FROM) && stores.texts) {
    digest.text = measureMessageText(base, countTextOf(settings));
    if (base.originsWanted()) {
      base.originCollector().finish(base.headerOrigin(), digest.origin->origin);
    }
  }
}

}  // namespace arvelt
