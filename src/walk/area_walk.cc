#include "walk/area_walk.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/terminal.h"
#include "stats/accumulate.h"
#include "stats/message_digest.h"
#include "walk/progress_line.h"

namespace arvelt {

namespace {

// How far ahead of the message being counted the counting asks for the
// slots, and then the records, of the messages it counts next.
constexpr int64_t SLOT_LOOKAHEAD = 8;
constexpr int64_t RECORD_LOOKAHEAD = 4;

enum class Step { kNextMessage, kLimitReached, kAborted };

// The walk's own state, in one place.
struct Walk {
  BaseStores stores;
  const RunSettings& settings;
  RunTotals& totals;
  int64_t textLimit;   // -1: none
  int32_t number = 1;  // of the next message
  uint8_t mask = 0;    // of the last message counted
  // While counting threads follow the walk, it counts its own part of the
  // statistics alone; they count the others.
  bool followed = false;
  AreaTally* tally = nullptr;  // the "By area" figures of each echo tag
};

// Counts one message: the Esc check, the progress line of every seventh,
// the statistics, the text read limit.
Step countMessage(Walk& walk, const MessageDigest& digest) {
  if (escapePressed()) return Step::kAborted;
  walk.mask = digest.mask;
  if (walk.number % 7 == 0) {
    printProgress(walk.number, digest.info.writtenTime,
                  walk.settings.countText ? &walk.totals.countHits : nullptr, digest.mask);
  }
  if (digest.mask != 0) {
    if (walk.followed) {
      addMessagePart<WALK_PART>(walk.totals, digest, walk.stores);
    } else {
      addMessage(walk.totals, digest, walk.stores);
    }
    if (walk.tally != nullptr) walk.tally->add(digest);
  }
  ++walk.number;
  if (walk.textLimit >= 0 && walk.totals.textBytesRead > walk.textLimit) {
    return Step::kLimitReached;
  }
  return Step::kNextMessage;
}

// Adds digests[0, count) with |add|, asking a few messages ahead for
// what the statistics in |parts| look up.
template <typename Add>
void addDigests(const RunTotals& totals, const MessageDigest* digests, int64_t count, uint8_t parts,
                Add add) {
  for (int64_t i = 0; i < count; ++i) {
    if (i + SLOT_LOOKAHEAD < count) prefetchSlots(totals, digests[i + SLOT_LOOKAHEAD], parts);
    if (i + RECORD_LOOKAHEAD < count) prefetchRecords(totals, digests[i + RECORD_LOOKAHEAD], parts);
    add(digests[i]);
  }
}

// The counting thread of part |PART|; the part is a constant of each, so
// that its loop asks for that part's lookups alone.
template <uint8_t PART>
ShardFollower followerOf(RunTotals& totals, BaseStores stores) {
  return [&totals, stores](const MessageDigest* digests, int64_t count) {
    addDigests(totals, digests, count, PART,
               [&](const MessageDigest& digest) { addMessagePart<PART>(totals, digest, stores); });
  };
}

template <std::size_t... I>
std::vector<ShardFollower> followersOf(RunTotals& totals, BaseStores stores,
                                       std::index_sequence<I...>) {
  std::vector<ShardFollower> followers;
  ((partCounts(totals, FOLLOWING_PARTS[I])
        ? followers.push_back(followerOf<FOLLOWING_PARTS[I]>(totals, stores))
        : void()),
   ...);
  return followers;
}

// The counting threads of |walk|: one for each part of the counting
// beside the walk's own that counts anything in this run.
std::vector<ShardFollower> countingFollowers(Walk& walk) {
  return followersOf(walk.totals, walk.stores,
                     std::make_index_sequence<std::size(FOLLOWING_PARTS)>());
}

// Counts the shards of |readers| in order until one ends the walk or is
// unfinished; then the followers are done and |base| is set to the record
// to go on from alone. |last| receives the header of the last message
// counted.
Step countShards(Walk& walk, ShardReaders& readers, MessageBase& base, MessageInfo& last) {
  uint8_t parts = walk.followed ? WALK_PART : ALL_PARTS;
  for (;;) {
    const Shard& shard = readers.next();
    const MessageDigest* digests = shard.digests.data();
    Step step = Step::kNextMessage;
    int64_t counted = 0;
    while (counted < shard.count) {
      if (counted + SLOT_LOOKAHEAD < shard.count) {
        prefetchSlots(walk.totals, digests[counted + SLOT_LOOKAHEAD], parts);
      }
      if (counted + RECORD_LOOKAHEAD < shard.count) {
        prefetchRecords(walk.totals, digests[counted + RECORD_LOOKAHEAD], parts);
      }
      step = countMessage(walk, digests[counted]);
      if (step == Step::kAborted) return step;
      ++counted;
      if (step != Step::kNextMessage) break;
    }
    if (counted > 0) last = digests[counted - 1].info;
    bool goOnAlone = step == Step::kNextMessage && !shard.finished;
    int64_t resumeRecord = shard.resumeRecord;
    readers.release(counted);
    if (step != Step::kNextMessage || goOnAlone) {
      readers.finish();
      if (goOnAlone) base.seekIndexRecord(resumeRecord);
      return step;
    }
  }
}

// The walk alone reads this many messages ahead of the counting, so that
// the records the next ones look up are asked for early.
constexpr int64_t READ_AHEAD = 8;

// Walks the rest of |base| alone. |written| holds the time written of the
// last message read (all zero before the first), and at the end that of
// the last message counted, which the final progress line names. Each
// read is handed the time written of the message before it, as a reader
// that reads and counts in turn would leave it in its one record.
Step walkAlone(Walk& walk, MessageBase& base, std::tm& written) {
  MessageDigest ahead[READ_AHEAD];
  OriginDigest aheadOrigins[READ_AHEAD];
  if (base.originsWanted()) {
    for (int64_t i = 0; i < READ_AHEAD; ++i) ahead[i].origin = &aheadOrigins[i];
  }
  // The place of message |n| in |ahead|; unsigned, so the remainder is a mask.
  auto slot = [&ahead](int64_t n) -> MessageDigest& {
    return ahead[static_cast<uint64_t>(n) % READ_AHEAD];
  };
  int64_t read = 0;
  int64_t counted = 0;
  bool ended = false;
  uint8_t parts = ALL_PARTS;
  for (;;) {
    while (!ended && read - counted < READ_AHEAD) {
      MessageDigest& digest = slot(read);
      digest.info.writtenTime = read == 0 ? written : slot(read - 1).info.writtenTime;
      if (base.nextMessage(digest.info) == 0) {
        ended = true;
        break;
      }
      digestMessage(digest, base, walk.stores, walk.settings);
      prefetchSlots(walk.totals, digest, parts);
      ++read;
    }
    if (counted == read) return Step::kNextMessage;
    if (counted + RECORD_LOOKAHEAD < read) {
      prefetchRecords(walk.totals, slot(counted + RECORD_LOOKAHEAD), parts);
    }
    const MessageDigest& digest = slot(counted);
    Step step = countMessage(walk, digest);
    ++counted;
    written = digest.info.writtenTime;
    if (step != Step::kNextMessage) return step;
  }
}

}  // namespace

bool walkArea(MessageBase& base, BaseStores stores, const RunSettings& settings,
              const WalkPlan& plan, RunTotals& totals, AreaTally* tally) {
  Walk walk{stores, settings, totals, base.textReadLimit()};
  walk.tally = tally;
  // A base that keeps no texts keeps no origins; every other base is
  // asked for them when a section counts them.
  totals.origins.textsKept = stores.texts;
  totals.origins.counted = settings.countsOrigins() && stores.texts;
  base.setOriginsWanted(totals.origins.counted);
  MessageDigest current;
  current.info.clear();
  if (plan.pollsKeyboard) beginKeyboardPolling();
  Step step = Step::kNextMessage;
  if (plan.readerThreads > 0) {
    ShardReaders readers(
        base, stores, settings, plan, walk.textLimit,
        plan.countingThreads ? countingFollowers(walk) : std::vector<ShardFollower>());
    walk.followed = plan.countingThreads;
    if (readers.running()) step = countShards(walk, readers, base, current.info);
    walk.followed = false;
  }
  // Alone: the whole walk, or the rest of it from where the readers stopped.
  if (step == Step::kNextMessage) step = walkAlone(walk, base, current.info.writtenTime);
  if (plan.pollsKeyboard) endKeyboardPolling();
  if (step == Step::kAborted) {
    consolePrint("\nAborted..\n");
    return false;
  }
  printFinalProgress(walk.number - 1, current.info.writtenTime, walk.mask);
  return true;
}

}  // namespace arvelt
