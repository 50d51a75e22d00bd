#include "sdf/dupe_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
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

TEST(DupeIndexTest, ADroppedInputIsForgottenAndAKeptOneRemembered) {
  DupeIndex index;
  for (uint64_t i = 1; i <= 3000; ++i) EXPECT_FALSE(index.seenBefore(i * 7, 1));
  index.keepEntries();
  EXPECT_EQ("", index.unwrittenEntries());
  for (uint64_t i = 1; i <= 1000; ++i) EXPECT_FALSE(index.seenBefore(i * 7 + 1, 2));
  // Within the input a message sent twice is a duplicate too.
  EXPECT_TRUE(index.seenBefore(8, 2));
  // Fingerprint 0 is one like any other.
  EXPECT_FALSE(index.seenBefore(0, 2));
  EXPECT_TRUE(index.seenBefore(0, 2));
  // One entry for each fingerprint not seen before.
  EXPECT_EQ(1001u * DUPE_INDEX_ENTRY_SIZE, index.unwrittenEntries().size());
  index.forgetEntries();
  EXPECT_EQ("", index.unwrittenEntries());
  for (uint64_t i = 1; i <= 3000; ++i) EXPECT_TRUE(index.seenBefore(i * 7, 3));
  for (uint64_t i = 1; i <= 1000; ++i) EXPECT_FALSE(index.seenBefore(i * 7 + 1, 3));
  EXPECT_FALSE(index.seenBefore(0, 3));
}

}  // namespace
}  // namespace arvelt::testing
