// Counting one message: text measure, count string, order of the counts
// and the sorting phase.

#include "stats/accumulate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace arvelt {
namespace {

// A base that hands out a fixed list of text lines for one message.
class LinesBase : public MessageBase {
 public:
  // Holds the text of one message only: the read position is never set back, so a second message
  // needs a new base.
  explicit LinesBase(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int open() override { return 1; }
  // No message is offered here, because countMessage fills the digest itself and needs this class
  // only for its text.
  int nextMessage(MessageInfo&) override { return 0; }
  int close() override { return 0; }
  bool nextTextPiece(std::string_view& piece, int size) override {
    if (next_ >= lines_.size()) {
      piece = std::string_view();
      return false;
    }
    // The piece is a view into the stored line, so it holds only while this base lives. A line
    // longer than the asked size is cut, and its rest is dropped rather than handed over as a
    // further piece.
    piece = std::string_view(lines_[next_]).substr(0, static_cast<std::size_t>(size));
    ++next_;
    return true;
  }
  // Counts the lines handed out; zero shows that the code under test never asked for text.
  std::size_t linesRead() const { return next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Digests |info| as the walk does, reading its text from |base|, and
// counts it.
void countMessage(RunTotals& totals, const MessageInfo& info, MessageBase& base, char baseType,
                  const RunSettings& settings) {
  MessageDigest digest;
  digest.info = info;
  // The letter must be one that baseKindOfLetter knows, since its result is dereferenced at once.
  BaseStores stores = baseKindOfLetter(baseType)->stores;
  // Digesting comes first: it fills in the digest that addMessage then counts.
  digestMessage(digest, base, stores, settings);
  addMessage(totals, digest, stores);
}

// The three strings must fit the fixed arrays of MessageInfo, as strcpy checks no length. Only the
// written time is set; the received time stays as clear() leaves it.
MessageInfo message(const char* from, const char* to, const char* subject) {
  MessageInfo info;
  info.clear();
  std::strcpy(info.fromName, from);
  std::strcpy(info.toName, to);
  std::strcpy(info.subject, subject);
  // Years count from 1900 and months from 0, so this is Monday, 3 June 1996, 10:30.
  info.writtenTime.tm_year = 96;
  info.writtenTime.tm_mday = 3;
  info.writtenTime.tm_mon = 5;
  info.writtenTime.tm_hour = 10;
  info.writtenTime.tm_min = 30;
  info.writtenTime.tm_wday = 1;
  return info;
}

TEST(AccumulateTest, MessageToSelfRaisesBothCountsOfOneRecord) {
  RunSettings settings;
  RunTotals totals;
  LinesBase base({"hello", "> quoted"});
  MessageInfo info = message("Same Name", "SAME NAME", "Topic");
  countMessage(totals, info, base, 'O', settings);
  ASSERT_EQ(1, totals.users.count());
  UserStat* user = totals.users.front();
  // The recipient is listed first, so its spelling survives.
  EXPECT_STREQ("SAME NAME", user->name);
  EXPECT_EQ(1, user->fromCount);
  EXPECT_EQ(1, user->toCount);
  // "hello" gives the 5 written bytes, and "> quoted" gives 8 quoted ones, its marker and space
  // included.
  EXPECT_EQ(5u, user->writtenBytes);
  EXPECT_EQ(8u, user->quotedBytes);
  EXPECT_EQ(1, totals.messageCount);
  EXPECT_EQ(1, totals.timeCounts.weekdayCounts[1]);
  // A message written at 10:30 is counted in slot 11, while the cleared received time falls in
  // slot 0.
  EXPECT_EQ(1, totals.timeCounts.writtenHourCounts[11]);
  EXPECT_EQ(1, totals.timeCounts.receivedHourCounts[0]);
  EXPECT_EQ(1, totals.subjects.front()->count);
  EXPECT_EQ(1, totals.days.front()->count);
}

TEST(AccumulateTest, StatDataFileAddsTheStoredTextSizeAndReadsNoText) {
  RunSettings settings;
  // The line "xxxx" would give hits for this string if the text were read, so zero hits below
  // confirm that it is not.
  settings.countText = "x";
  RunTotals totals;
  LinesBase base({"xxxx"});
  MessageInfo info = message("A", "B", "S");
  info.textSize = 1234;
  settings.statMask = STAT_FROM;
  countMessage(totals, info, base, 'S', settings);
  UserStat* author = totals.users.front();
  EXPECT_EQ(1234u, author->writtenBytes);
  EXPECT_EQ(0u, author->quotedBytes);
  EXPECT_EQ(0u, totals.countHits);
  EXPECT_EQ(0u, base.linesRead());
}

TEST(AccumulateTest, OnlyTheAuthorsTextIsRead) {
  RunSettings settings;
  RunTotals totals;
  LinesBase base({"text"});
  MessageInfo info = message("A", "B", "S");
  // STAT_FROM is left out, and without the author to count there is no need for the text.
  settings.statMask = STAT_TO | STAT_TIME | STAT_SUBJECT;
  countMessage(totals, info, base, 'J', settings);
  EXPECT_EQ(0u, base.linesRead());
}

TEST(AccumulateTest, ShortCountersWrapAtSixteenBits) {
  // The counter is 32 bits wide in both cases; the flag alone decides whether 32767 + 1 wraps to
  // -32768 or goes on to 32768.
  int32_t counter = 32767;
  countTime(counter, true);
  EXPECT_EQ(-32768, counter);
  int32_t wide = 32767;
  countTime(wide, false);
  EXPECT_EQ(32768, wide);
}

TEST(AccumulateTest, SortingPhaseComputesTotalsPercentagesAndViews) {
  RunSettings settings;
  settings.subjesByTotal = true;
  RunTotals totals;
  struct Row {
    const char* name;
    int32_t from;
    uint32_t written, quoted;
  } rows[] = {{"Carol", 7, 300, 100}, {"alice", 7, 2, 1}, {"Bob", 12, 0, 0}, {"dave", 0, 0, 0}};
  for (const Row& row : rows) {
    UserStat* user = listUser(totals, row.name);
    user->fromCount = row.from;
    user->writtenBytes = row.written;
    user->quotedBytes = row.quoted;
  }
  ++listSubject(totals, "A subject of seventy characters, which is longer than sixty ....")->count;
  sortUsers(totals, settings);
  sortSubjects(totals, settings);

  std::string order;
  for (const UserStat* user : totals.usersByFrom) {
    order += std::string(user->name) + "=" + std::to_string(user->quotePercent) + " ";
  }
  // The percentage is quoted / (written + quoted), cut to a whole number: Carol 100 / 400 = 25,
  // alice 1 / 3 = 33. Bob and dave have no text at all and get 0. Carol and alice tie at 7
  // messages, and the name decides without regard to case, although Carol was listed first.
  EXPECT_EQ("Bob=0 alice=33 Carol=25 dave=0 ", order);
  EXPECT_EQ(1, totals.subjectsByTotal.count());
  EXPECT_EQ(0, totals.usersByQPercent.count());  // its table is off by default
}

TEST(AccumulateTest, QuotersAndOwnTextRankHighestFirstTiesInNameOrder) {
  RunSettings settings;
  settings.sortByQuoters = settings.sortByOriginal = true;
  RunTotals totals;
  // Quote shares 25, 50, 25, 50 and 0 percent; own text per message 100,
  // 50, 100, 50 and 10; Eve wrote too few messages to rank as a quoter.
  struct Row {
    const char* name;
    int32_t from;
    uint32_t written, quoted;
  } rows[] = {{"dora", 3, 300, 100},
              {"Bert", 4, 200, 200},
              {"anna", 3, 300, 100},
              {"Carl", 6, 300, 300},
              {"Eve", 2, 20, 0}};
  for (const Row& row : rows) {
    UserStat* user = listUser(totals, row.name);
    user->fromCount = row.from;
    user->writtenBytes = row.written;
    user->quotedBytes = row.quoted;
  }
  sortUsers(totals, settings);
  sortOrigins(totals, settings);
  auto names = [](const std::vector<const UserStat*>& users) {
    std::string order;
    for (const UserStat* user : users) order += std::string(user->name) + " ";
    return order;
  };
  // Three messages are enough to rank here, as anna and dora show. Both have 100 / 400 = 25
  // percent and come out by name, not in the order they were listed.
  EXPECT_EQ("Bert Carl anna dora ", names(totals.origins.quoters));
  // Eve is ranked here despite her two messages: 20 / 2 = 10 bytes each puts her last.
  EXPECT_EQ("anna dora Bert Carl Eve ", names(totals.origins.original));
}

}  // namespace
}  // namespace arvelt
