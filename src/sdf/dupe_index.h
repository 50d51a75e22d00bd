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

#include <cstdint>
#include <string>
#include <vector>

#include "sdf/stat_data_file.h"

namespace arvelt {

constexpr int DUPE_INDEX_HEADER_SIZE = 8;
constexpr int DUPE_INDEX_ENTRY_SIZE = 16;

class DupeIndex {
 public:
  // Reads the index of |file|, which is open with its index, and keeps the
  // fingerprints received at |since| or later. Rewrites a damaged index
  // from its sound entries, and drops the entries before |since| when they
  // are most of it; says either through |notice|.
  bool load(StatDataFile& file, uint32_t since, const Notice& notice, std::string& error);

  // Whether the message was added before, within the days kept, or in the
  // present input; if not, it is noted for the present input.
  bool seenBefore(uint64_t fingerprint, uint32_t receivedSeconds);
  // Asks the memory for the place of |fingerprint| ahead of seenBefore.
  void prefetch(uint64_t fingerprint) const { known_.prefetch(fingerprint); }
  // The present input's entries as the index appends them (with its
  // header where the index is empty).
  std::string pendingEntries(int64_t indexSize) const;
  // The present input was committed: its fingerprints count from now on.
  void keepEntries() { pending_.clear(); }
  // The present input was dropped: its fingerprints are forgotten.
  void forgetEntries();

  // A set of fingerprints in one array, open addressing: a fingerprint is
  // well mixed already, and one array spares the allocation, the pointer
  // and the freeing of a node per entry.
  class FingerprintSet {
   public:
    // Whether |fingerprint| was there; it is there afterwards.
    bool insert(uint64_t fingerprint);
    void prefetch(uint64_t fingerprint) const {
      if (!slots_.empty())
        __builtin_prefetch(&slots_[(fingerprint == 0 ? 1 : fingerprint) & (slots_.size() - 1)]);
    }
    // Takes out |fingerprint|, which is there.
    void erase(uint64_t fingerprint);

   private:
    void grow();
    std::vector<uint64_t> slots_;  // 0: empty (fingerprint 0 is kept as 1)
    std::size_t count_ = 0;
  };

 private:
  FingerprintSet known_;                                // committed, and those of the present input
  std::vector<std::pair<uint64_t, uint32_t>> pending_;  // the present input's
};

// Drops the index entries received before |firstKept|, as a purge drops
// the records.
bool trimDupeIndex(StatDataFile& file, uint32_t firstKept, std::string& error);

}  // namespace arvelt

#endif  // ARVELT_SDF_DUPE_INDEX_H_
