#include "walk/shard_readers.h"

#include <sched.h>

#include <iterator>
#include <system_error>

#include "stats/accumulate.h"

namespace arvelt {

namespace {

constexpr int COUNTING_THREADS = static_cast<int>(std::size(FOLLOWING_PARTS));

// More reader threads than this would not read large areas sooner: they
// share the memory's bandwidth, and the counting and the report remain.
constexpr int MAX_READER_THREADS = 7;
// The most reader threads over an area too small to give each of them
// shards of full size: there a thread's start weighs more than its share.
constexpr int MAX_READER_THREADS_SMALL_AREA = 6;
// Where this many processors are there, each part of the counting beside
// the walk's own runs on a thread of its own.
constexpr int PROCESSORS_FOR_COUNTING_THREADS = 10;
constexpr int64_t MIN_SHARD_RECORDS = 8;
constexpr int64_t MAX_SHARD_RECORDS = 1024;
// Shards read ahead of the counting, for each reader thread.
constexpr int SLOTS_PER_THREAD = 2;
// How much text a reader reads before it adds it to the readers' sum.
constexpr int64_t TEXT_BYTES_STEP = int64_t{1} << 20;

int usableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

}  // namespace

WalkPlan planWalk(const MessageBase& base) {
  WalkPlan plan;
  int processors = usableProcessors();
  plan.countingThreads = processors >= PROCESSORS_FOR_COUNTING_THREADS;
  // On two or three processors the walk's own counting is light beside
  // the reading: with a reader thread for each, none of them idles while
  // a reader waits.
  int threads = processors < 2    ? 0
                : processors <= 3 ? processors
                                  : processors - 1 - (plan.countingThreads ? COUNTING_THREADS : 0);
  if (threads > MAX_READER_THREADS) threads = MAX_READER_THREADS;
  int64_t records = base.indexRecords();
  if (threads > MAX_READER_THREADS_SMALL_AREA &&
      records < SLOTS_PER_THREAD * 2 * threads * MAX_SHARD_RECORDS) {
    threads = MAX_READER_THREADS_SMALL_AREA;
  }
  if (threads < 1 || records < 2 * MIN_SHARD_RECORDS) return plan;
  int64_t shardRecords = records / (SLOTS_PER_THREAD * 2 * threads);
  if (shardRecords < MIN_SHARD_RECORDS) shardRecords = MIN_SHARD_RECORDS;
  if (shardRecords > MAX_SHARD_RECORDS) shardRecords = MAX_SHARD_RECORDS;
  plan.readerThreads = threads;
  plan.shardRecords = shardRecords;
  return plan;
}

ShardReaders::ShardReaders(const MessageBase& base, BaseStores stores, const RunSettings& settings,
                           const WalkPlan& plan, int64_t textLimit,
                           std::vector<ShardFollower> followers)
    : stores_(stores),
      settings_(settings),
      shardRecords_(plan.shardRecords < 1 ? 1 : plan.shardRecords),
      textLimit_(textLimit),
      originsWanted_(base.originsWanted()),
      followers_(std::move(followers)),
      followed_(followers_.size(), 0) {
  if (plan.readerThreads < 1) return;
  slots_.resize(static_cast<std::size_t>(plan.readerThreads) * SLOTS_PER_THREAD);
  // The slots' digests are made by the reader that first fills each (see
  // readShards), in room taken here from the walk's own heap, where the
  // sorting phase finds it free again after the walk.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].turn = static_cast<int64_t>(i);
    slots_[i].shard.digests.reserve(static_cast<std::size_t>(shardRecords_));
    if (originsWanted_) slots_[i].shard.origins.reserve(static_cast<std::size_t>(shardRecords_));
  }
  int readersStarted = 0;
  for (int i = 0; i < plan.readerThreads; ++i) {
    std::unique_ptr<MessageBase> reader = base.openIndexReader();
    if (reader == nullptr) break;
    reader->setOriginsWanted(originsWanted_);
    MessageBase* readerOfThread = reader.get();
    readers_.push_back(std::move(reader));
    try {
      threads_.emplace_back(&ShardReaders::readShards, this, readerOfThread);
    } catch (const std::system_error&) {
      // No thread to be had: the walk reads with those there are, or alone.
      readers_.pop_back();
      break;
    }
    ++readersStarted;
  }
  std::size_t followersStarted = 0;
  for (; readersStarted > 0 && followersStarted < followers_.size(); ++followersStarted) {
    try {
      threads_.emplace_back(&ShardReaders::follow, this, followersStarted);
    } catch (const std::system_error&) {
      break;
    }
  }
  running_ = readersStarted > 0 && followersStarted == followers_.size();
}

ShardReaders::~ShardReaders() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  slotFreed_.notify_all();
  shardReleased_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

const Shard& ShardReaders::next() {
  Slot& slot = slotOf(nextToGive_);
  std::unique_lock<std::mutex> lock(mutex_);
  // A slot that followers still hold keeps its old shard, marked ready.
  shardReady_.wait(lock, [&] { return slot.ready && slot.turn == nextToGive_; });
  return slot.shard;
}

void ShardReaders::release(int64_t counted) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& slot = slotOf(nextToGive_);
    slot.counted = counted;
    slot.followersLeft = static_cast<int>(followers_.size());
    released_ = nextToGive_ + 1;
    if (followers_.empty()) freeSlot(slot, nextToGive_);
    ++nextToGive_;
  }
  slotFreed_.notify_all();
  shardReleased_.notify_all();
}

void ShardReaders::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  followerDone_.wait(lock, [&] {
    for (int64_t followed : followed_) {
      if (followed < released_) return false;
    }
    return true;
  });
}

void ShardReaders::freeSlot(Slot& slot, int64_t number) {
  slot.ready = false;
  slot.turn = number + static_cast<int64_t>(slots_.size());
}

void ShardReaders::follow(std::size_t follower) {
  for (int64_t number = 0;; ++number) {
    Slot* slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      shardReleased_.wait(lock, [&] { return stopping_ || released_ > number; });
      if (stopping_) return;
      slot = &slotOf(number);
    }
    followers_[follower](slot->shard.digests.data(), slot->counted);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      followed_[follower] = number + 1;
      if (--slot->followersLeft == 0) freeSlot(*slot, number);
    }
    slotFreed_.notify_all();
    followerDone_.notify_all();
  }
}

void ShardReaders::readShards(MessageBase* reader) {
  for (;;) {
    int64_t number;
    Slot* slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (stopping_ || nextToTake_ > lastShard_) return;
      number = nextToTake_++;
      slot = &slotOf(number);
      slotFreed_.wait(lock, [&] { return stopping_ || slot->turn == number; });
      if (stopping_) return;
    }
    // Every message of a shard takes at least one of its records. The
    // digests of all slots are megabytes of fresh pages, each page faulted
    // in at its first touch: made here, by the readers together, not by
    // the walk before any reader starts. The room is there already.
    Shard& shard = slot->shard;
    if (shard.digests.size() < static_cast<std::size_t>(shardRecords_)) {
      shard.digests.resize(static_cast<std::size_t>(shardRecords_));
      if (originsWanted_) {
        shard.origins.resize(shard.digests.size());
        for (std::size_t i = 0; i < shard.digests.size(); ++i) {
          shard.digests[i].origin = &shard.origins[i];
        }
      }
    }
    readShard(*reader, number, shard);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot->ready = true;
      if (!slot->shard.finished && number < lastShard_) lastShard_ = number;
    }
    shardReady_.notify_one();
  }
}

void ShardReaders::readShard(MessageBase& reader, int64_t number, Shard& shard) {
  int64_t end = (number + 1) * shardRecords_;
  reader.seekIndexRecord(number * shardRecords_);
  // The shard's figures are kept here and stored once at its end: the
  // slots of the shards other readers fill lie beside this one, and a
  // store to them for every message would keep those cache lines moving
  // between the readers.
  MessageDigest* digests = shard.digests.data();
  int64_t count = 0;
  int64_t record = 0;
  bool finished = false;
  // The text this reader has read and not yet added to the shared sum: one
  // addition for every message, from every reader to the one cache line,
  // would keep that line moving between the processors.
  int64_t unpublished = 0;
  for (;;) {
    record = reader.nextIndexRecord();
    if (record >= end) {
      finished = true;
      break;
    }
    // Near the text read limit the walk goes on alone, so that it stops
    // at the very message a walk alone stops at; the readers together
    // have read at least what the walk has counted.
    if (stopping_.load(std::memory_order_relaxed)) break;
    if (textLimit_ >= 0 &&
        textBytesRead_.load(std::memory_order_relaxed) + unpublished > textLimit_) {
      break;
    }
    MessageDigest& digest = digests[count];
    // The end of the walk, or a record the walk stops at: the walk makes
    // this call again itself, so that it leaves the header as its own
    // nextMessage leaves it.
    if (reader.nextMessage(digest.info) == 0) break;
    // Records passed over (JAM, Hudson) can lead into the next shard; the
    // message found there is that shard's first.
    if (reader.nextIndexRecord() - 1 >= end) {
      finished = true;
      break;
    }
    digestMessage(digest, reader, stores_, settings_);
    unpublished += digest.text.bytesRead;
    // Added in steps: before they stop, the readers together overrun the
    // limit by at most a step and a message's text each.
    if (unpublished >= TEXT_BYTES_STEP) {
      textBytesRead_.fetch_add(unpublished, std::memory_order_relaxed);
      unpublished = 0;
    }
    ++count;
  }
  if (unpublished != 0) textBytesRead_.fetch_add(unpublished, std::memory_order_relaxed);
  shard.count = count;
  shard.finished = finished;
  shard.resumeRecord = record;
}

}  // namespace arvelt
