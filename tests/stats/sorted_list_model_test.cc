// SortedList against the plain sorted list it stands for: a singly linked
// list with linear insertion, written out here from the rules. Random runs
// of insertions (gathered while no walk is under way, placed at once during
// one) and walks in both directions must give the same items every step.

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
// it is less than, insertUnique stops at the first item not less; the
// cursor is an index, -1 for none.
class ModelList {
 public:
  Item* insertOrdered(Item* item) {
    std::size_t at = 0;
    while (at < items_.size() && byKey(item, items_[at]) >= 0) ++at;
    place(at, item);
    return item;
  }
  Item* insertUnique(Item* item) {
    std::size_t at = 0;
    for (; at < items_.size(); ++at) {
      int c = byKey(item, items_[at]);
      if (c == 0) return items_[at];
      if (c < 0) break;
    }
    place(at, item);
    return item;
  }
  Item* first() { return at(cursor_ = items_.empty() ? -1 : 0); }
  Item* next() {
    if (cursor_ < 0) return nullptr;
    cursor_ = cursor_ + 1 < static_cast<long>(items_.size()) ? cursor_ + 1 : -1;
    return at(cursor_);
  }
  Item* last() { return at(cursor_ = static_cast<long>(items_.size()) - 1); }
  Item* previous() {
    if (cursor_ < 0) return last();
    return at(--cursor_);
  }
  int count() const { return static_cast<int>(items_.size()); }

 private:
  void place(std::size_t index, Item* item) {
    items_.insert(items_.begin() + static_cast<long>(index), item);
    if (cursor_ >= static_cast<long>(index)) ++cursor_;
  }
  Item* at(long index) const { return index >= 0 ? items_[index] : nullptr; }

  std::vector<Item*> items_;
  long cursor_ = -1;
};

TEST(SortedListModelTest, EveryStepAgreesWithThePlainList) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<Item> items(300);
    int keys = 1 + static_cast<int>(random() % 40);
    for (Item& item : items) item.key = static_cast<int>(random() % keys);
    bool unique = round % 2 == 1;
    SortedList<Item> list;
    ModelList model;
    std::size_t nextItem = 0;
    for (int step = 0; step < 600; ++step) {
      unsigned action = random() % 10;
      if (action < 5 && nextItem < items.size()) {
        Item* item = &items[nextItem++];
        if (unique) {
          ASSERT_EQ(model.insertUnique(item), list.insertUnique(item, byKey)) << step;
        } else {
          ASSERT_EQ(model.insertOrdered(item), list.insertOrdered(item, byKey)) << step;
        }
      } else if (action == 5) {
        ASSERT_EQ(model.first(), list.first()) << step;
      } else if (action == 6) {
        ASSERT_EQ(model.last(), list.last()) << step;
      } else if (action == 7 || action == 8) {
        ASSERT_EQ(model.next(), list.next()) << step;
      } else {
        ASSERT_EQ(model.previous(), list.previous()) << step;
      }
      ASSERT_EQ(model.count(), list.count());
    }
    std::vector<Item*> walked;
    for (Item* item = list.first(); item != nullptr; item = list.next()) walked.push_back(item);
    std::vector<Item*> expected;
    for (Item* item = model.first(); item != nullptr; item = model.next()) expected.push_back(item);
    ASSERT_EQ(expected, walked);
  }
}

TEST(SortedListModelTest, UnlistedItemsGoWhereInsertUniqueWouldPutThem) {
  std::mt19937 random(9);
  std::vector<Item> items(5000);
  for (std::size_t i = 0; i < items.size(); ++i) items[i].key = static_cast<int>(i);
  std::shuffle(items.begin(), items.end(), random);
  SortedList<Item> list;
  ModelList model;
  for (std::size_t i = 0; i < items.size(); ++i) {
    list.insertUnlisted(&items[i], byKey);
    model.insertUnique(&items[i]);
    // A walk now and then places what was gathered; later insertions
    // gather again.
    if (i % 997 == 0) {
      ASSERT_EQ(model.first(), list.first());
    }
    if (i % 997 == 1) {
      ASSERT_EQ(model.last(), list.last());
      ASSERT_EQ(model.next(), list.next());
    }
  }
  ASSERT_EQ(model.count(), list.count());
  std::vector<Item*> walked;
  for (Item* item = list.last(); item != nullptr; item = list.previous()) walked.push_back(item);
  std::vector<Item*> expected;
  for (Item* item = model.last(); item != nullptr; item = model.previous())
    expected.push_back(item);
  ASSERT_EQ(expected, walked);
}

}  // namespace
}  // namespace arvelt
