// The walk read in shards on reader threads gives what the walk alone
// gives: the same messages in the same order, the same console and report,
// also where index records are passed over at a shard's border, where the
// walk ends inside a shard and where the text read limit ends it.

#include "walk/area_walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bases/jam_base.h"
#include "report/report.h"
#include "stats/accumulate.h"
#include "support/hostile_areas.h"
#include "support/jam_writer.h"
#include "support/output_capture.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::AreaFormat;
using testing::AreaImage;

struct WalkOutput {
  std::string console;
  std::string report;
};

WalkOutput walkAndReport(MessageBase& base, char baseType, const RunSettings& settings,
                         const WalkPlan& plan) {
  testing::OutputCapture capture;
  RunTotals totals;
  if (base.open() == -1) return {};
  const BaseKind& kind = *baseKindOfLetter(baseType);
  if (walkArea(base, kind.stores, settings, plan, totals)) {
    sortUsers(totals, settings);
    sortOrigins(totals, settings);
    sortSubjects(totals, settings);
    printReport(totals, kind, settings, reportSink());
  }
  consoleSink().flush();
  reportSink().flush();
  return {capture.consoleText, capture.reportText};
}

RunSettings everySection() {
  RunSettings settings;
  settings.sortByQPercent = settings.subjesByName = settings.subjesByTotal = true;
  settings.byRecTime = true;
  settings.sortByNet = settings.sortByNode = settings.programs = true;
  settings.sortByQuoters = settings.sortByOriginal = true;
  settings.countText = "e";
  return settings;
}

char letterOf(AreaFormat format) {
  switch (format) {
    case AreaFormat::HUDSON:
      return 'Q';
    case AreaFormat::JAM:
      return 'J';
    default:
      return 'M';
  }
}

const WalkPlan SHARD_PLANS[] = {{1, 1},       {2, 3},       {3, 7},         {4, 1024},
                                {1, 1, true}, {3, 2, true}, {2, 1024, true}};

class AreaWalkTest : public ::testing::TestWithParam<AreaFormat> {};

TEST_P(AreaWalkTest, EveryPlanGivesTheRunOfTheWalkAlone) {
  RunSettings settings = everySection();
  testing::TempDir dir;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    AreaImage area = testing::validArea(GetParam(), 40, seed);
    testing::DamageRandom random(seed);
    std::string damage = seed <= 4 ? "none" : testing::damageRandomly(area, random);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", damage: " + damage);
    testing::writeArea(area, dir.path());
    std::unique_ptr<MessageBase> alone = testing::areaReader(area, dir.path());
    WalkOutput expected = walkAndReport(*alone, letterOf(GetParam()), settings, WalkPlan{});
    if (seed <= 4) {
      std::string final = "\rMsg " + std::to_string(area.messages) + "  ";
      ASSERT_NE(std::string::npos, expected.console.find(final)) << expected.console;
    }
    for (const WalkPlan& plan : SHARD_PLANS) {
      SCOPED_TRACE("shards of " + std::to_string(plan.shardRecords));
      std::unique_ptr<MessageBase> sharded = testing::areaReader(area, dir.path());
      WalkOutput output = walkAndReport(*sharded, letterOf(GetParam()), settings, plan);
      EXPECT_EQ(expected.console, output.console);
      EXPECT_EQ(expected.report, output.report);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(IndexedFormats, AreaWalkTest,
                         ::testing::Values(AreaFormat::HUDSON, AreaFormat::JAM, AreaFormat::SQUISH),
                         [](const ::testing::TestParamInfo<AreaFormat>& info) {
                           return std::string(testing::areaFormatName(info.param));
                         });

// A JAM area of |count| messages "m0", "m1", ... whose index marks the
// records in |deleted| as holding no message.
testing::JamArea jamAreaWithDeleted(int count, const std::vector<int>& deleted) {
  std::vector<testing::JamMessage> messages;
  for (int i = 0; i < count; ++i) {
    testing::JamMessage message{"m" + std::to_string(i), "to", "subject", 820000000u + 3600u * i,
                                "text of " + std::to_string(i) + "\r"};
    for (int d : deleted) message.deletedIndex |= d == i;
    messages.push_back(message);
  }
  return testing::jamArea(messages);
}

TEST(ShardReadersTest, ShardsHandBackEveryMessageInOrderAndWhereTheWalkGoesOn) {
  // Records 3 to 9 hold no message: with shards of 4 records the second
  // shard is empty, and the first one's reader passes over records of the
  // second and third shards before it finds a message there.
  testing::TempDir dir;
  testing::writeJamArea(dir.path(), "area", jamAreaWithDeleted(23, {3, 4, 5, 6, 7, 8, 9, 22}));
  JamBase base(dir.path() + "/area");
  ASSERT_EQ(1, base.open());
  ASSERT_EQ(23, base.indexRecords());

  RunSettings settings;
  ShardReaders readers(base, baseKindOfLetter('J')->stores, settings, WalkPlan{3, 4},
                       base.textReadLimit());
  ASSERT_TRUE(readers.running());
  std::vector<std::string> authors;
  std::vector<int64_t> counts;
  for (;;) {
    const Shard& shard = readers.next();
    counts.push_back(shard.count);
    for (int64_t i = 0; i < shard.count; ++i) {
      authors.push_back(shard.digests[i].info.fromName);
      // "text of N" and its line end: the text was measured.
      EXPECT_EQ(static_cast<int64_t>(authors.back().size() + 8), shard.digests[i].text.bytesRead);
    }
    if (!shard.finished) {
      // The walk goes on alone from there: it finds the end.
      EXPECT_EQ(22, shard.resumeRecord);
      base.seekIndexRecord(shard.resumeRecord);
      MessageInfo info;
      EXPECT_EQ(0, base.nextMessage(info));
      break;
    }
    readers.release(shard.count);
  }
  std::vector<std::string> expected = {"m0", "m1", "m2"};
  for (int i = 10; i < 22; ++i) expected.push_back("m" + std::to_string(i));
  EXPECT_EQ(expected, authors);
  EXPECT_EQ((std::vector<int64_t>{3, 0, 2, 4, 4, 2}), counts);
}

// A base whose text read limit is |limit|, so that a walk meets it, and
// which gives no index readers where |readers| is false. (Only over a
// reader whose pieces hold no NUL: where a piece's NUL lies is not passed
// on.)
class LimitedBase : public MessageBase {
 public:
  LimitedBase(std::unique_ptr<MessageBase> inner, int64_t limit, bool readers = true)
      : inner_(std::move(inner)), limit_(limit), readers_(readers) {}
  int open() override { return inner_->open(); }
  int nextMessage(MessageInfo& info) override { return inner_->nextMessage(info); }
  int close() override { return inner_->close(); }
  bool nextTextPiece(std::string_view& piece, int size) override {
    return inner_->nextTextPiece(piece, size);
  }
  BufferedText bufferedText() override { return inner_->bufferedText(); }
  void skipBufferedText(int64_t length) override { inner_->skipBufferedText(length); }
  int64_t textReadLimit() const override { return limit_; }
  std::unique_ptr<MessageBase> openIndexReader() const override {
    if (!readers_) return nullptr;
    return std::make_unique<LimitedBase>(inner_->openIndexReader(), limit_);
  }
  int64_t indexRecords() const override { return inner_->indexRecords(); }
  int64_t nextIndexRecord() const override { return inner_->nextIndexRecord(); }
  void seekIndexRecord(int64_t record) override { inner_->seekIndexRecord(record); }

 private:
  std::unique_ptr<MessageBase> inner_;
  int64_t limit_;
  bool readers_;
};

TEST(AreaWalkTest, TextReadLimitEndsEveryPlanAtTheSameMessage) {
  RunSettings settings = everySection();
  testing::TempDir dir;
  AreaImage area = testing::validArea(AreaFormat::SQUISH, 60, 3);
  testing::writeArea(area, dir.path());
  // About a third of the area's text.
  int64_t limit = area.files[area.textFile].bytes.size() / 3;
  LimitedBase alone(testing::areaReader(area, dir.path()), limit);
  WalkOutput expected = walkAndReport(alone, 'M', settings, WalkPlan{});
  std::size_t last = expected.console.rfind("\rMsg ");
  ASSERT_NE(std::string::npos, last);
  int walked = std::stoi(expected.console.substr(last + 5));
  EXPECT_GT(walked, 10);
  EXPECT_LT(walked, 40);
  for (const WalkPlan& plan : SHARD_PLANS) {
    SCOPED_TRACE("shards of " + std::to_string(plan.shardRecords));
    LimitedBase sharded(testing::areaReader(area, dir.path()), limit);
    WalkOutput output = walkAndReport(sharded, 'M', settings, plan);
    EXPECT_EQ(expected.console, output.console);
    EXPECT_EQ(expected.report, output.report);
  }
}

TEST(AreaWalkTest, WithoutReaderThreadsTheWalkReadsAlone) {
  // No reader can be opened (as when no thread or file handle is to be
  // had): the walk reads the whole area itself.
  RunSettings settings = everySection();
  testing::TempDir dir;
  AreaImage area = testing::validArea(AreaFormat::SQUISH, 60, 5);
  testing::writeArea(area, dir.path());
  LimitedBase alone(testing::areaReader(area, dir.path()), -1);
  WalkOutput expected = walkAndReport(alone, 'M', settings, WalkPlan{});
  ASSERT_NE(std::string::npos, expected.console.find("\rMsg 60  "));
  for (const WalkPlan& plan : {WalkPlan{3, 4, false}, WalkPlan{3, 4, true}}) {
    SCOPED_TRACE(plan.countingThreads ? "with counting threads" : "without counting threads");
    LimitedBase withoutReaders(testing::areaReader(area, dir.path()), -1, false);
    WalkOutput output = walkAndReport(withoutReaders, 'M', settings, plan);
    EXPECT_EQ(expected.console, output.console);
    EXPECT_EQ(expected.report, output.report);
  }
}

}  // namespace
}  // namespace arvelt
