#ifndef ARVELT_WALK_SHARD_READERS_H_
#define ARVELT_WALK_SHARD_READERS_H_

// Reading a large indexed area on several threads. The index is cut into
// shards of consecutive records; each reader thread takes the next shard
// not yet taken and digests its messages, and the walk takes the shards
// back in order and counts their digests. A digest depends on its message
// alone, so the counts come out as one thread reading alone makes them.
//
// A shard the readers could not finish (the walk ended in it, or the text
// read limit came near) hands the walk the record to go on from; the walk
// reads the rest itself, in the order and with the limits of a walk alone.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bases/message_base.h"
#include "settings/run_settings.h"
#include "stats/message_digest.h"

namespace arvelt {

// How a walk reads its base.
struct WalkPlan {
  int readerThreads = 0;        // 0: the walk reads alone
  int64_t shardRecords = 1024;  // index records per shard
  // With reader threads: whether the parts of the counting beside the
  // walk's own (stats/accumulate.h) run on threads of their own, each
  // following the walk's counting.
  bool countingThreads = false;
  // Whether Esc on the terminal ends the walk. A program that walks
  // several areas at once polls no keyboard: the terminal's mode is one.
  bool pollsKeyboard = true;
};

// The plan for |base| on this machine: a reader thread for each processor
// the run may use (on two or three) or for each but one (on more), up to
// seven (six where the area is too small for full shards), and shards
// small enough that every thread gets several; counting
// threads where the processors are many; alone on one processor, or where
// the base has no index reader or too few records to share out.
WalkPlan planWalk(const MessageBase& base);

struct Shard {
  std::vector<MessageDigest> digests;  // the first |count| are the shard's
  // Where the base is asked for origins, the origin of each digest
  // (MessageDigest::origin); else empty.
  std::vector<OriginDigest> origins;
  int64_t count = 0;
  // False when the readers stopped inside the shard; the walk goes on
  // alone from |resumeRecord|.
  bool finished = false;
  int64_t resumeRecord = 0;
};

// Work that follows the walk's counting on a thread of its own: called
// with the digests the walk counted of each shard, shard after shard.
using ShardFollower = std::function<void(const MessageDigest* digests, int64_t count)>;

class ShardReaders {
 public:
  // Starts the reader threads over readers of |base| (which the threads
  // never touch), and a thread for each of |followers|. |textLimit| is the
  // base's text read limit (-1: none).
  ShardReaders(const MessageBase& base, BaseStores stores, const RunSettings& settings,
               const WalkPlan& plan, int64_t textLimit, std::vector<ShardFollower> followers = {});
  // Stops the threads and waits for them.
  ~ShardReaders();
  ShardReaders(const ShardReaders&) = delete;
  ShardReaders& operator=(const ShardReaders&) = delete;

  // Whether any reader thread and every follower runs; otherwise the walk
  // reads alone.
  bool running() const { return running_; }

  // The next shard in order, once it is read; valid until release().
  const Shard& next();
  // Hands the first |counted| digests of the shard of the last next() to
  // the followers; once they are done with it, it goes back for reading
  // further ahead.
  void release(int64_t counted);
  // Waits until the followers are done with every shard released.
  void finish();

 private:
  struct Slot {
    Shard shard;
    int64_t turn = 0;  // the shard number the slot is filled with next
    bool ready = false;
    int64_t counted = 0;    // digests the walk counted, for the followers
    int followersLeft = 0;  // followers not yet done with the shard
  };

  Slot& slotOf(int64_t number) {
    return slots_[static_cast<std::size_t>(number % static_cast<int64_t>(slots_.size()))];
  }
  void readShards(MessageBase* reader);
  void readShard(MessageBase& reader, int64_t number, Shard& shard);
  void follow(std::size_t follower);
  // Makes |slot| (of shard |number|) free for reading; mutex_ held.
  void freeSlot(Slot& slot, int64_t number);

  const BaseStores stores_;
  const RunSettings& settings_;
  const int64_t shardRecords_;
  const int64_t textLimit_;
  const bool originsWanted_;

  std::vector<std::unique_ptr<MessageBase>> readers_;
  std::vector<Slot> slots_;

  std::vector<ShardFollower> followers_;

  std::mutex mutex_;
  std::condition_variable slotFreed_;
  std::condition_variable shardReady_;
  std::condition_variable shardReleased_;
  std::condition_variable followerDone_;
  // Guarded by mutex_:
  int64_t nextToTake_ = 0;
  int64_t lastShard_ = INT64_MAX;  // no shard behind an unfinished one is taken
  int64_t released_ = 0;           // shards the walk has released
  std::vector<int64_t> followed_;  // shards each follower is done with
  // Read without the lock:
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> textBytesRead_{0};  // by all readers together

  int64_t nextToGive_ = 0;  // the walk's thread only
  bool running_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace arvelt

#endif  // ARVELT_WALK_SHARD_READERS_H_
