#include "run/area_walk.h"

#include <cstdint>

#include "console/console.h"
#include "run/accumulate.h"
#include "run/flavor.h"
#include "run/message_digest.h"
#include "run/progress_line.h"
#include "run/terminal.h"

namespace arvelt {

namespace {

// How far ahead of the message being counted the counting asks for the
// slots, and then the records, of the messages it counts next.
constexpr int64_t SLOT_LOOKAHEAD = 8;
constexpr int64_t RECORD_LOOKAHEAD = 4;

enum class Step { kNextMessage, kLimitReached, kAborted };

// The walk's own state, in one place.
struct Walk {
  char baseType;
  const RunSettings& settings;
  RunTotals& totals;
  bool shortCounters;
  int64_t textLimit;   // -1: none
  int32_t number = 1;  // of the next message
  uint8_t mask = 0;    // of the last message counted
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
  if (digest.mask != 0) addMessage(walk.totals, digest, walk.baseType, walk.shortCounters);
  ++walk.number;
  if (walk.textLimit >= 0 && walk.totals.textBytesRead > walk.textLimit) {
    return Step::kLimitReached;
  }
  return Step::kNextMessage;
}

// Counts the shards of |readers| in order until one ends the walk or is
// unfinished; then |base| is set to the record to go on from alone.
// |last| receives the header of the last message counted.
Step countShards(Walk& walk, ShardReaders& readers, MessageBase& base, MessageInfo& last) {
  for (;;) {
    const Shard& shard = readers.next();
    Step step = Step::kNextMessage;
    int64_t counted = 0;
    while (counted < shard.count) {
      const MessageDigest* digests = shard.digests.data();
      if (counted + SLOT_LOOKAHEAD < shard.count) {
        prefetchSlots(walk.totals, digests[counted + SLOT_LOOKAHEAD]);
      }
      if (counted + RECORD_LOOKAHEAD < shard.count) {
        prefetchRecords(walk.totals, digests[counted + RECORD_LOOKAHEAD]);
      }
      step = countMessage(walk, digests[counted]);
      if (step == Step::kAborted) return step;
      ++counted;
      if (step != Step::kNextMessage) break;
    }
    if (counted > 0) last = shard.digests[static_cast<std::size_t>(counted - 1)].info;
    if (step != Step::kNextMessage) return step;
    if (!shard.finished) {
      base.seekIndexRecord(shard.resumeRecord);
      return step;
    }
    readers.release();
  }
}

}  // namespace

bool walkArea(MessageBase& base, char baseType, const RunSettings& settings, const WalkPlan& plan,
              RunTotals& totals) {
  Walk walk{baseType, settings, totals, programFlavor().shortTimeCounters, base.textReadLimit()};
  MessageDigest current;
  current.info.clear();
  beginKeyboardPolling();
  Step step = Step::kNextMessage;
  if (plan.readerThreads > 0) {
    ShardReaders readers(base, baseType, settings, plan, walk.textLimit);
    if (readers.running()) step = countShards(walk, readers, base, current.info);
  }
  // Alone: the whole walk, or the rest of it from where the readers stopped.
  while (step == Step::kNextMessage && base.nextMessage(current.info) != 0) {
    digestMessage(current, base, baseType, settings);
    step = countMessage(walk, current);
  }
  endKeyboardPolling();
  if (step == Step::kAborted) {
    consolePrint("\nAborted..\n");
    return false;
  }
  printProgress(walk.number - 1, current.info.writtenTime, nullptr, walk.mask);
  return true;
}

}  // namespace arvelt
