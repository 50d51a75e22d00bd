// SortedList against the plain sorted list it stands for: a list with
// linear insertion, written out here from the rules. Random runs of
// insertions (gathered until the next walk) and walks, whole or to one
// index, must give the same items every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "stats/sorted_list.h"

namespace arvelt {
namespace {

struct Item {
  int key;
};

int byKey(Item* newItem, Item* listed) { return newItem->key - listed->key; }

// The list as the rules tell it: insertOrdered goes before the first item
// it is less than.
class ModelList {
 public:
  Item* insertOrdered(Item* item) {
    std::size_t at = 0;
    while (at < items_.size() && byKey(item, items_[at]) >= 0) ++at;
    items_.insert(items_.begin() + static_cast<long>(at), item);
    return item;
  }
  Item* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  int count() const { return static_cast<int>(items_.size()); }
  const std::vector<Item*>& items() const { return items_; }

 private:
  std::vector<Item*> items_;
};

std::vector<Item*> walk(const SortedList<Item>& list) {
  return std::vector<Item*>(list.begin(), list.end());
}

TEST(SortedListModelTest, EveryStepAgreesWithThePlainList) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<Item> items(300);
    int keys = 1 + static_cast<int>(random() % 40);
    for (Item& item : items) item.key = static_cast<int>(random() % keys);
    SortedList<Item> list;
    ModelList model;
    std::size_t nextItem = 0;
    for (int step = 0; step < 600; ++step) {
      unsigned action = random() % 10;
      if (action < 5 && nextItem < items.size()) {
        Item* item = &items[nextItem++];
        ASSERT_EQ(model.insertOrdered(item), list.insertOrdered(item, byKey)) << step;
      } else if (action < 8) {
        std::size_t index = random() % (items.size() + 1);
        ASSERT_EQ(model.at(index), list.at(index)) << step;
      } else {
        ASSERT_EQ(model.items(), walk(list)) << step;
      }
      ASSERT_EQ(model.count(), list.count());
    }
    ASSERT_EQ(model.items(), walk(list));
  }
}

// The lists of names and subjects, whose items never tie: many more items
// than above, gathered between a few walks.
TEST(SortedListModelTest, DistinctItemsGatheredBetweenWalksGoInOrder) {
  std::mt19937 random(9);
  std::vector<Item> items(5000);
  for (std::size_t i = 0; i < items.size(); ++i) items[i].key = static_cast<int>(i);
  std::shuffle(items.begin(), items.end(), random);
  SortedList<Item> list;
  ModelList model;
  for (std::size_t i = 0; i < items.size(); ++i) {
    list.insertOrdered(&items[i], byKey);
    model.insertOrdered(&items[i]);
    // A walk now and then places what was gathered; later insertions
    // gather again.
    if (i % 997 == 0) {
      ASSERT_EQ(model.at(0), list.front());
    }
    if (i % 997 == 1) {
      ASSERT_EQ(model.at(i), list.back());
      ASSERT_EQ(model.at(1), list.at(1));
    }
  }
  ASSERT_EQ(model.count(), list.count());
  ASSERT_EQ(model.items(), walk(list));
}

}  // namespace
}  // namespace arvelt
