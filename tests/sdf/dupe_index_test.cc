#include "sdf/dupe_index.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace arvelt::testing {
namespace {

using FingerprintSet = DupeIndex::FingerprintSet;

constexpr std::size_t SLOTS = 1 << 16;  // the array's first size

// Fingerprints that start their runs in the last few slots, so that one
// long run wraps around the end of the array.
std::vector<uint64_t> crowdedAtTheEnd(const FingerprintSet& set, std::size_t count) {
  std::vector<uint64_t> found;
  for (uint64_t i = 1; found.size() < count; ++i) {
    uint64_t fingerprint = i * 0x9E3779B97F4A7C15ull;
    if (set.homeOf(fingerprint) >= SLOTS - 16) found.push_back(fingerprint);
  }
  return found;
}

// Taking fingerprints out of the middle of a crowded run, one that wraps
// around the end of the array among them, must leave every other one
// findable, also after the array grew.
TEST(DupeIndexTest, ErasedFingerprintsLeaveTheRestOfTheirRunFindable) {
  FingerprintSet set(0x0123456789abcdefull);
  set.reserve(3000);
  std::vector<uint64_t> kept;
  std::vector<uint64_t> erased;
  std::vector<uint64_t> crowded = crowdedAtTheEnd(set, 1500);
  for (std::size_t i = 0; i < crowded.size(); ++i) {
    (i % 3 == 0 ? erased : kept).push_back(crowded[i]);
    (i % 3 == 1 ? erased : kept).push_back(crowded[i] ^ 0x5555);  // spread
  }
  for (uint64_t fingerprint : kept) EXPECT_FALSE(set.insert(fingerprint));
  for (uint64_t fingerprint : erased) EXPECT_FALSE(set.insert(fingerprint));
  for (uint64_t fingerprint : erased) set.erase(fingerprint);
  for (uint64_t fingerprint : kept) EXPECT_TRUE(set.insert(fingerprint));
  for (uint64_t i = 1; i <= 100000; ++i) set.insert(i);  // grows
  for (uint64_t fingerprint : kept) EXPECT_TRUE(set.insert(fingerprint));
  for (uint64_t fingerprint : erased) EXPECT_FALSE(set.insert(fingerprint));
}

// A packet cannot pick the runs of its fingerprints: those that share
// their low or their high bits start all over the array, and where they
// start is not the same from one run of the program to the next.
TEST(DupeIndexTest, FingerprintsOfOneKindDoNotCrowdOneRun) {
  FingerprintSet set(0x0123456789abcdefull);
  FingerprintSet other(0xfedcba9876543210ull);
  set.reserve(1);
  other.reserve(1);
  std::set<std::size_t> lowShared;
  std::set<std::size_t> highShared;
  int sameStart = 0;
  for (uint64_t i = 1; i <= 4096; ++i) {
    lowShared.insert(set.homeOf(i << 32 | 0x1234));
    highShared.insert(set.homeOf(0x1234ull << 48 | i));
    sameStart += set.homeOf(i) == other.homeOf(i);
  }
  // Random starts would give about 3970 distinct ones.
  EXPECT_GT(lowShared.size(), 3900u);
  EXPECT_GT(highShared.size(), 3900u);
  EXPECT_LT(sameStart, 10);
}

// Fingerprints seen while the input goes on; the pieces of entries it
// fills are written to the index, as an add writes them.
void see(DupeIndex& index, StatDataFile& file, uint64_t first, uint64_t count, uint32_t received) {
  std::string error;
  for (uint64_t i = first; i < first + count; ++i) {
    EXPECT_FALSE(index.seenBefore(i * 7, received));
    if (index.pieceReady()) {
      ASSERT_TRUE(index.writeEntries(file, error)) << error;
    }
  }
}

// A dropped input's fingerprints, some of them written to the index in
// pieces and some not yet, are all forgotten; those of a kept input stay.
TEST(DupeIndexTest, ADroppedInputIsForgottenAndAKeptOneRemembered) {
  char directory[] = "/tmp/arvelt-dupes-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(directory));
  std::string path = std::string(directory) + "/stat.sdf";
  std::string error;
  Notice ignore = [](const std::string&) {};
  StatDataFile file;
  ASSERT_TRUE(file.open(path, ignore, error, true, true)) << error;
  DupeIndex index;
  ASSERT_TRUE(index.load(file, 0, ignore, error)) << error;
  const uint64_t many = DupeIndex::PIECE_SIZE / DUPE_INDEX_ENTRY_SIZE * 2 + 100;
  ASSERT_TRUE(file.begin(error)) << error;
  see(index, file, 1, many, 1);
  ASSERT_TRUE(index.writeEntries(file, error)) << error;
  ASSERT_TRUE(file.commit(error)) << error;
  index.keepEntries();
  EXPECT_EQ(static_cast<int64_t>(DUPE_INDEX_HEADER_SIZE + many * DUPE_INDEX_ENTRY_SIZE),
            file.indexSize());

  ASSERT_TRUE(file.begin(error)) << error;
  see(index, file, many + 1, many, 2);
  EXPECT_GT(file.indexSize(), file.indexSizeBefore());  // some written, ...
  EXPECT_NE("", index.unwrittenEntries());              // ... some not yet
  // Within the input a message sent twice is a duplicate too.
  EXPECT_TRUE(index.seenBefore((many + 1) * 7, 2));
  // Fingerprint 0 is one like any other.
  EXPECT_FALSE(index.seenBefore(0, 2));
  EXPECT_TRUE(index.seenBefore(0, 2));
  EXPECT_TRUE(index.forgetEntries(file, error)) << error;
  EXPECT_FALSE(index.broken());
  EXPECT_EQ("", index.unwrittenEntries());
  ASSERT_TRUE(file.rollback(error)) << error;

  ASSERT_TRUE(file.begin(error)) << error;
  for (uint64_t i = 1; i <= many; ++i) EXPECT_TRUE(index.seenBefore(i * 7, 3));
  see(index, file, many + 1, many, 3);
  EXPECT_FALSE(index.seenBefore(0, 3));
  ASSERT_TRUE(file.rollback(error)) << error;
  file.close();
  for (const char* name : {"", "-dupes"}) unlink((path + name).c_str());
  rmdir(directory);
}

// An index of several pieces is loaded whole; an entry damaged in a later
// piece, and one cut short at the end, are dropped and the rest kept.
TEST(DupeIndexTest, ALoadedIndexOfSeveralPiecesDropsOnlyItsDamage) {
  char directory[] = "/tmp/arvelt-dupes-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(directory));
  std::string path = std::string(directory) + "/stat.sdf";
  std::string error;
  std::vector<std::string> said;
  Notice notice = [&](const std::string& line) { said.push_back(line); };
  const uint64_t many = DupeIndex::PIECE_SIZE / DUPE_INDEX_ENTRY_SIZE * 3 + 7;
  {
    StatDataFile file;
    ASSERT_TRUE(file.open(path, notice, error, true, true)) << error;
    DupeIndex index;
    ASSERT_TRUE(index.load(file, 0, notice, error)) << error;
    ASSERT_TRUE(file.begin(error)) << error;
    see(index, file, 1, many, 5);
    ASSERT_TRUE(index.writeEntries(file, error)) << error;
    ASSERT_TRUE(file.commit(error)) << error;
  }
  std::string indexPath = dupeIndexPathOf(path);
  // The 20000th entry lies in the second piece.
  const uint64_t damaged = 20000;
  {
    FILE* index = fopen(indexPath.c_str(), "r+b");
    ASSERT_NE(nullptr, index);
    fseek(index, static_cast<long>(DUPE_INDEX_HEADER_SIZE + (damaged - 1) * DUPE_INDEX_ENTRY_SIZE),
          SEEK_SET);
    fputc(0x55, index);
    fclose(index);
    ASSERT_EQ(0, truncate(indexPath.c_str(), static_cast<off_t>(DUPE_INDEX_HEADER_SIZE +
                                                                many * DUPE_INDEX_ENTRY_SIZE - 3)));
  }
  StatDataFile file;
  ASSERT_TRUE(file.open(path, notice, error, true, true)) << error;
  DupeIndex index;
  ASSERT_TRUE(index.load(file, 0, notice, error)) << error;
  ASSERT_EQ(1u, said.size());
  EXPECT_NE(std::string::npos,
            said[0].find("rebuilt from its " + std::to_string(many - 2) + " sound entries"))
      << said[0];
  EXPECT_EQ(static_cast<int64_t>(DUPE_INDEX_HEADER_SIZE + (many - 2) * DUPE_INDEX_ENTRY_SIZE),
            file.indexSize());
  ASSERT_TRUE(file.begin(error)) << error;
  for (uint64_t i = 1; i <= many; ++i) {
    bool dropped = i == damaged || i == many;
    EXPECT_EQ(!dropped, index.seenBefore(i * 7, 6)) << i;
  }
  ASSERT_TRUE(file.rollback(error)) << error;
  file.close();
  for (const char* name : {"", "-dupes"}) unlink((path + name).c_str());
  rmdir(directory);
}

}  // namespace
}  // namespace arvelt::testing
