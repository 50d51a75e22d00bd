// The ordered container: order, tie order, uniqueness and the walks.

#include "stats/sorted_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace arvelt {
namespace {

struct Item {
  int key;
  const char* label;
};

int byKey(Item* newItem, Item* listed) { return newItem->key - listed->key; }

std::string forwards(const SortedList<Item>& list) {
  std::string out;
  for (const Item* item : list) out += item->label;
  return out;
}

std::string backwards(const SortedList<Item>& list) {
  std::string out;
  for (std::size_t i = static_cast<std::size_t>(list.count()); i-- > 0;) out += list.at(i)->label;
  return out;
}

TEST(SortedListTest, EmptyListWalksToNothing) {
  const SortedList<Item> list;
  EXPECT_EQ(nullptr, list.front());
  EXPECT_EQ(nullptr, list.back());
  EXPECT_EQ(nullptr, list.at(0));
  EXPECT_TRUE(list.begin() == list.end());
  EXPECT_EQ(0, list.count());
}

TEST(SortedListTest, InsertOrderedKeepsTiesInInsertionOrder) {
  std::vector<Item> items = {{2, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {2, "e"}, {0, "f"}};
  SortedList<Item> list;
  for (Item& item : items) EXPECT_EQ(&item, list.insertOrdered(&item, byKey));
  EXPECT_EQ("fbaced", forwards(list));
  EXPECT_EQ("decabf", backwards(list));
  EXPECT_EQ(6, list.count());
}

TEST(SortedListTest, InsertionsBetweenWalksAreMergedIn) {
  std::vector<Item> items = {{1, "a"}, {3, "c"}, {2, "b"}, {0, "z"}, {3, "d"}};
  SortedList<Item> list;
  list.insertOrdered(&items[0], byKey);
  list.insertOrdered(&items[1], byKey);
  EXPECT_EQ(&items[0], list.front());
  EXPECT_EQ(&items[1], list.back());
  for (std::size_t i = 2; i < items.size(); ++i) list.insertOrdered(&items[i], byKey);
  EXPECT_EQ(5, list.count());
  EXPECT_EQ("zabcd", forwards(list));
  EXPECT_EQ(&items[2], list.at(2));
  EXPECT_EQ(nullptr, list.at(5));
}

TEST(SortedListTest, ManyInsertionsStayOrdered) {
  std::vector<Item> items;
  for (int i = 0; i < 20000; ++i) items.push_back({(i * 7919) % 1000, ""});
  SortedList<Item> list;
  for (Item& item : items) list.insertOrdered(&item, byKey);
  int previousKey = -1;
  const Item* previousItem = nullptr;
  for (const Item* item : list) {
    ASSERT_LE(previousKey, item->key);
    // Equal keys keep the order in which they were inserted.
    if (previousKey == item->key) {
      ASSERT_LT(previousItem, item);
    }
    previousKey = item->key;
    previousItem = item;
  }
  EXPECT_EQ(20000, list.count());
}

// A sort key that orders as the callback wherever it differs gives the
// order, ties in insertion order included, of the callback alone: in one
// sort and in a second one merged into the first.
TEST(SortedListTest, SortKeyGivesTheOrderOfTheCallback) {
  std::vector<Item> items;
  for (int i = 0; i < 5000; ++i) items.push_back({(i * 7919) % 300, ""});
  SortedList<Item> keyed;
  keyed.setSortKey([](const Item* item) {
    // Coarse: many items tie in the key and leave the order to the callback.
    return SortedList<Item>::SortKey{static_cast<uint64_t>(item->key / 16), 0};
  });
  SortedList<Item> plain;
  auto walk = [](const SortedList<Item>& list) {
    return std::vector<const Item*>(list.begin(), list.end());
  };
  for (std::size_t half : {items.size() / 2, items.size()}) {
    for (std::size_t i = half == items.size() ? items.size() / 2 : 0; i < half; ++i) {
      keyed.insertOrdered(&items[i], byKey);
      plain.insertOrdered(&items[i], byKey);
    }
    ASSERT_EQ(walk(plain), walk(keyed)) << half;
  }
}

// Names of 48 bytes, NUL-padded, many of them sharing their first sixteen
// bytes or more and some the same throughout, in a list long enough to be
// parted by its highest byte before the passes over the lower ones: the
// words of the key and the deeper words give the callback's order, ties
// in insertion order included.
struct Named {
  char name[48];
};

int byName(Named* newItem, Named* listed) {
  return std::memcmp(newItem->name, listed->name, sizeof(newItem->name));
}

// Sixteen bytes of |name| from |from| as two big-endian words.
SortedList<Named>::SortKey wordsOf(const Named* item, int from) {
  SortedList<Named>::SortKey key = {0, 0};
  for (int i = 0; i < 16; ++i) {
    key[i / 8] = key[i / 8] << 8 | static_cast<unsigned char>(item->name[from + i]);
  }
  return key;
}

TEST(SortedListTest, LongListsOfNamesSortByTheirWordsAsByTheCallback) {
  std::mt19937 random(5);
  std::vector<Named> items(30000);
  for (Named& item : items) {
    std::memset(item.name, 0, sizeof(item.name));
    std::string family = "family " + std::to_string(random() % 40) + " of many numbered names #";
    std::string name = family.substr(0, random() % family.size()) + std::to_string(random() % 900);
    std::memcpy(item.name, name.data(), std::min(name.size(), sizeof(item.name) - 1));
  }
  SortedList<Named> keyed;
  keyed.setSortKey([](const Named* item) { return wordsOf(item, 0); });
  keyed.setDeeperSortKey([](const Named* item, int depth) { return wordsOf(item, 16 * depth); }, 3);
  SortedList<Named> plain;
  for (Named& item : items) {
    keyed.insertOrdered(&item, byName);
    plain.insertOrdered(&item, byName);
  }
  std::vector<const Named*> expected(plain.begin(), plain.end());
  std::vector<const Named*> order(keyed.begin(), keyed.end());
  ASSERT_EQ(expected, order);
}

}  // namespace
}  // namespace arvelt
