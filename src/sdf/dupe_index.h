#ifndef ARVELT_SDF_DUPE_INDEX_H_
#define ARVELT_SDF_DUPE_INDEX_H_

// The duplicate index beside the stat data file (FILE-dupes): the
// fingerprint of every message added, with the time it was received, so
// that a packet sent twice is counted once. It is written with the file,
// under the file's lock and journal: an input's entries and its records
// are there together or not at all.
//
// Layout, little-endian: "ARVSDFD1", then entries of 16 bytes: the
// fingerprint (8), the time received (4, seconds since 1970) and a check
// of those 12 bytes (4). An entry whose check fails, or a piece of one at
// the end, is damage: it is dropped and the index rewritten from the sound
// entries, never taken on trust.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdf/stat_data_file.h"

namespace arvelt {

constexpr int DUPE_INDEX_HEADER_SIZE = 8;
constexpr int DUPE_INDEX_ENTRY_SIZE = 16;

class DupeIndex {
 public:
  // Entries are written in pieces of this size: a buffer of one piece is
  // used again and again, and stays in the processor's cache.
  static constexpr std::size_t PIECE_SIZE = 256 << 10;

  DupeIndex();

  // Reads the index of |file|, which is open with its index, and keeps the
  // fingerprints received at |since| or later. Rewrites a damaged index
  // from its sound entries, and drops the entries before |since| when they
  // are most of it; says either through |notice|.
  bool load(StatDataFile& file, uint32_t since, const Notice& notice, std::string& error);

  // Before load: the inputs of the command promise |count| fingerprints,
  // for which load makes room at once with the index's own.
  void expect(std::size_t count) { expected_ = count; }

  // Whether the message was added before, within the days kept, or in the
  // present input; if not, it is noted for the present input.
  bool seenBefore(uint64_t fingerprint, uint32_t receivedSeconds);
  // Asks the memory for the place of |fingerprint| ahead of seenBefore.
  void prefetch(uint64_t fingerprint) const { known_.prefetch(fingerprint); }
  // The present input's entries not yet written to the index, as it
  // stores them.
  const std::string& unwrittenEntries() const { return unwritten_; }
  // Whether those make a piece to be written now.
  bool pieceReady() const { return unwritten_.size() >= PIECE_SIZE; }
  // Appends those entries to the index of |file| (its header first where
  // the index is empty), within the file's present input.
  bool writeEntries(StatDataFile& file, std::string& error);
  // The present input was committed: its fingerprints count from now on.
  void keepEntries();
  // The present input of |file| is dropped: its fingerprints are
  // forgotten, those it wrote read back from the index before it is cut
  // back. Where they cannot be read, the index is no longer to be
  // trusted (broken()), and false with |error| set.
  bool forgetEntries(const StatDataFile& file, std::string& error);
  // A dropped input's fingerprints could not all be forgotten: a later
  // message could be taken for a duplicate that is none.
  bool broken() const { return broken_; }

  // A set of fingerprints in one array, open addressing. Where a
  // fingerprint's run starts is a mix of it with a key drawn for each
  // run of the program: fingerprints are hashes of what a packet says, and
  // a packet made to give fingerprints of one start would turn every
  // lookup into a walk along one long run.
  class FingerprintSet {
   public:
    explicit FingerprintSet(uint64_t key) : key_(key) {}
    ~FingerprintSet();
    FingerprintSet(const FingerprintSet&) = delete;
    FingerprintSet& operator=(const FingerprintSet&) = delete;

    // Room for |count| fingerprints without growing.
    void reserve(std::size_t count);
    std::size_t size() const { return count_; }
    // Whether |fingerprint| was there; it is there afterwards.
    bool insert(uint64_t fingerprint);
    // Takes out |fingerprint| where it is there.
    void erase(uint64_t fingerprint);
    void prefetch(uint64_t fingerprint) const {
      if (slots_ != nullptr) __builtin_prefetch(&slots_[homeOf(stored(fingerprint))]);
    }
    // The slot where the run of |fingerprint| starts (as stored).
    std::size_t homeOf(uint64_t fingerprint) const {
      uint64_t mixed = (fingerprint ^ key_) * 0xbf58476d1ce4e5b9ull;
      mixed ^= mixed >> 31;
      mixed *= 0x94d049bb133111ebull;
      return static_cast<std::size_t>(mixed >> shift_);
    }
    // 0 marks an empty slot: fingerprint 0 is kept as 1.
    static uint64_t stored(uint64_t fingerprint) { return fingerprint == 0 ? 1 : fingerprint; }

   private:
    // Moves the fingerprints into an array of |capacity| slots, a power of
    // two: in the order of their starts, so that the new array is written
    // from front to back.
    void rehash(std::size_t capacity);

    uint64_t key_;
    uint64_t* slots_ = nullptr;  // mapped zeroed, no pass to clear it
    std::size_t capacity_ = 0;
    int shift_ = 64;  // 64 less the bits of capacity_
    std::size_t count_ = 0;
  };

 private:
  // Takes the fingerprints of the whole entries of |entries| out of the set.
  void eraseEntries(const std::string& entries);

  FingerprintSet known_;   // committed, and those of the present input
  std::string unwritten_;  // the present input's entries not yet written
  bool broken_ = false;
  std::size_t expected_ = 0;  // fingerprints the inputs promise
};

// Drops the index entries received before |firstKept|, as a purge drops
// the records.
bool trimDupeIndex(StatDataFile& file, uint32_t firstKept, std::string& error);

}  // namespace arvelt

#endif  // ARVELT_SDF_DUPE_INDEX_H_
