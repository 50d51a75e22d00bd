#include "sdf/dupe_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace arvelt::testing {
namespace {

// Fingerprints that share their low bits crowd one run of the index's
// array: an input dropped from the middle of such a run must leave every
// committed fingerprint behind it findable, and its own new again.
TEST(DupeIndexTest, DroppedInputLeavesTheCommittedOnesFindable) {
  DupeIndex index;
  std::vector<uint64_t> committed;
  std::vector<uint64_t> dropped;
  for (uint64_t i = 1; i <= 3000; ++i) {
    uint64_t crowded = i << 32 | 0x1234;  // one home slot for all
    uint64_t spread = i * 0x9E3779B97F4A7C15ull;
    (i % 3 == 0 ? dropped : committed).push_back(i % 2 ? crowded : spread);
  }
  for (uint64_t fingerprint : committed) EXPECT_FALSE(index.seenBefore(fingerprint, 1));
  index.keepEntries();
  for (uint64_t fingerprint : dropped) EXPECT_FALSE(index.seenBefore(fingerprint, 2));
  // Within the input a message sent twice is a duplicate too.
  EXPECT_TRUE(index.seenBefore(dropped.front(), 2));
  index.forgetEntries();
  EXPECT_EQ("", index.pendingEntries(0));
  for (uint64_t fingerprint : committed) EXPECT_TRUE(index.seenBefore(fingerprint, 3));
  for (uint64_t fingerprint : dropped) EXPECT_FALSE(index.seenBefore(fingerprint, 3));
  // Fingerprint 0 is one like any other.
  EXPECT_FALSE(index.seenBefore(0, 3));
  EXPECT_TRUE(index.seenBefore(0, 3));
  // The entries of the input: the header where the index is empty, then
  // one entry for each fingerprint not seen before.
  EXPECT_EQ(static_cast<std::size_t>(DUPE_INDEX_HEADER_SIZE) +
                (dropped.size() + 1) * DUPE_INDEX_ENTRY_SIZE,
            index.pendingEntries(0).size());
  EXPECT_EQ((dropped.size() + 1) * DUPE_INDEX_ENTRY_SIZE, index.pendingEntries(8).size());
}

}  // namespace
}  // namespace arvelt::testing
