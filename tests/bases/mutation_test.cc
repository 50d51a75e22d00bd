// Damaged areas of every format: truncated files, hostile sizes and
// offsets in headers, index records and subfields, index entries pointing
// past the end, at themselves and into other frames. Every walk must end
// normally, yield what could be read, and take work bounded by the sizes
// of the files.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/hostile_areas.h"
#include "support/hostile_input.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::AreaField;
using testing::AreaFormat;
using testing::AreaImage;
using testing::DamageRandom;
using testing::TempDir;
using testing::WalkCounts;

constexpr int MESSAGES = 4;
constexpr int LINE_SIZE = 80;

// A reader caught in a loop inside one call is stopped with a message
// rather than left to the test runner's time limit.
void walkTooLong(int) {
  static const char message[] = "\nA walk of a damaged area did not end within 60 seconds.\n";
  ssize_t ignored = write(STDERR_FILENO, message, sizeof(message) - 1);
  (void)ignored;
  _exit(1);
}

class MutationTest : public ::testing::TestWithParam<AreaFormat> {
 protected:
  MutationTest() : valid_(testing::validArea(GetParam(), MESSAGES)) {
    signal(SIGALRM, walkTooLong);
    alarm(60);
  }
  ~MutationTest() override { alarm(0); }

  // Writes |area| and walks it like the run driver. The walk itself fails
  // on more messages than index records, on a message that takes more
  // calls than its text file has bytes (plus two), and where the pieces the
  // run reads differ from the lines of readTextLine.
  WalkCounts walk(const AreaImage& area) {
    testing::writeArea(area, dir_.path());
    std::unique_ptr<MessageBase> reader = testing::areaReader(area, dir_.path());
    std::unique_ptr<MessageBase> twin = testing::areaReader(area, dir_.path());
    return testing::walkBase(*reader, LINE_SIZE, testing::messageLimit(area),
                             testing::callsPerMessageLimit(area), twin.get());
  }

  // One damaged byte or field changes what one message reads, so the work
  // of the whole walk stays within twice the bytes of the area.
  void expectLinearWork(const AreaImage& area, const WalkCounts& counts) {
    EXPECT_EQ("", counts.fault);
    EXPECT_LE(counts.textCalls, 2 * testing::areaBytes(area) + 4 * counts.messages);
  }

  AreaImage valid_;
  TempDir dir_;
};

TEST_P(MutationTest, ValidAreaYieldsEveryMessage) {
  WalkCounts counts = walk(valid_);
  EXPECT_EQ("", counts.fault);
  EXPECT_EQ(valid_.messages, counts.messages);
  if (GetParam() != AreaFormat::STAT_DATA) {
    EXPECT_GT(counts.textBytes, 0);
  }
  EXPECT_LE(counts.textCalls, testing::areaBytes(valid_) + 2 * counts.messages);
}

// Cutting a file anywhere keeps the messages before the cut: the count
// never falls as the cut moves towards the end, and the whole file gives
// them all.
TEST_P(MutationTest, TruncatedFilesKeepWhatCameBefore) {
  for (std::size_t file = 0; file < valid_.files.size(); ++file) {
    SCOPED_TRACE(valid_.files[file].name);
    std::size_t size = valid_.files[file].bytes.size();
    int64_t previous = 0;
    for (std::size_t cut = 0; cut <= size; ++cut) {
      // Every offset in the first kilobyte and near the end, every third
      // one between.
      if (cut > 1024 && cut + 300 < size && cut % 3 != 0) continue;
      SCOPED_TRACE("cut at " + std::to_string(cut));
      AreaImage area = valid_;
      area.files[file].bytes.resize(cut);
      WalkCounts counts = walk(area);
      expectLinearWork(area, counts);
      EXPECT_GE(counts.messages, previous);
      previous = counts.messages;
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(valid_.messages, previous);
  }
}

TEST_P(MutationTest, HostileValuesInSizesOffsetsAndLengthBytes) {
  int cases = 0;
  for (const AreaField& field : valid_.fields) {
    for (uint32_t value : testing::hostileValues(valid_, field)) {
      SCOPED_TRACE(valid_.files[static_cast<std::size_t>(field.file)].name + " at " +
                   std::to_string(field.offset) + " = " + std::to_string(value));
      AreaImage area = valid_;
      testing::setField(area, field, value);
      expectLinearWork(area, walk(area));
      ++cases;
      if (::testing::Test::HasFailure()) return;
    }
  }
  // Only the Fido and stat data formats have no steering fields.
  if (valid_.indexFile >= 0) {
    EXPECT_GT(cases, 100);
  }
}

// Every index entry at once pointing at one place: each message then reads
// the same frame, so the work is bounded per message, not per area.
class IndexedMutationTest : public MutationTest {};

TEST_P(IndexedMutationTest, AllIndexEntriesPointingAtOnePlace) {
  std::vector<const AreaField*> pointers;
  for (const AreaField& field : valid_.fields) {
    if (field.file == valid_.indexFile && field.target >= 0) pointers.push_back(&field);
  }
  ASSERT_FALSE(pointers.empty());
  for (uint32_t value : testing::hostileValues(valid_, *pointers.front())) {
    SCOPED_TRACE("every entry = " + std::to_string(value));
    AreaImage area = valid_;
    for (const AreaField* field : pointers) testing::setField(area, *field, value);
    EXPECT_EQ("", walk(area).fault);
    // Each entry pointing at its own offset in the index file.
    AreaImage self = valid_;
    for (const AreaField* field : pointers) {
      testing::setField(self, *field, static_cast<uint32_t>(field->offset));
    }
    EXPECT_EQ("", walk(self).fault);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_P(MutationTest, RandomDamageEndsNormally) {
  DamageRandom random(static_cast<uint64_t>(GetParam()) + 11);
  for (int round = 0; round < 400; ++round) {
    AreaImage area = valid_;
    std::string done = testing::damageRandomly(area, random);
    SCOPED_TRACE(done);
    EXPECT_EQ("", walk(area).fault);
    if (::testing::Test::HasFailure()) return;
  }
}

// The whole run, report included, over damaged areas: the fuzz targets'
// check that the report holds no control byte and every walk is bounded.
TEST_P(MutationTest, WholeRunsOverDamagedAreasPrintCleanReports) {
  testing::FuzzTarget target = testing::fuzzTargetOf(static_cast<int>(GetParam()));
  DamageRandom random(static_cast<uint64_t>(GetParam()) + 101);
  for (int round = 0; round < 40; ++round) {
    AreaImage area = valid_;
    std::string done = round == 0 ? "none" : testing::damageRandomly(area, random);
    SCOPED_TRACE(done);
    std::string input = testing::areaFuzzInput(area, LINE_SIZE);
    EXPECT_EQ("", testing::runFuzzInput(target, reinterpret_cast<const uint8_t*>(input.data()),
                                        input.size(), dir_.path()));
    if (::testing::Test::HasFailure()) return;
  }
}

// A reader that breaks the rules, to show the walk catches each break.
class RuleBreakingBase : public MessageBase {
 public:
  enum Fault { ENDLESS_TEXT, UNTERMINATED_NAME, TEXT_RESUMES, ENDLESS_MESSAGES };
  explicit RuleBreakingBase(Fault fault) : fault_(fault) {}
  int open() override { return 1; }
  int close() override { return 0; }
  int nextMessage(MessageInfo& info) override {
    info.clear();
    if (fault_ == UNTERMINATED_NAME) std::memset(info.fromName, 'x', sizeof(info.fromName));
    calls_ = 0;
    return fault_ == ENDLESS_MESSAGES || ++messages_ == 1 ? 1 : 0;
  }
  bool nextTextPiece(std::string_view& piece, int) override {
    piece = std::string_view();
    ++calls_;
    if (fault_ == ENDLESS_TEXT) return true;
    if (fault_ == TEXT_RESUMES) return calls_ != 1;
    return false;
  }

 private:
  Fault fault_;
  int messages_ = 0;
  int calls_ = 0;
};

TEST(WalkBaseTest, CatchesReadersThatBreakTheRules) {
  const std::pair<RuleBreakingBase::Fault, const char*> cases[] = {
      {RuleBreakingBase::ENDLESS_TEXT, "text of message 1 does not end"},
      {RuleBreakingBase::UNTERMINATED_NAME, "unterminated from name"},
      {RuleBreakingBase::TEXT_RESUMES, "text went on after its end"},
      {RuleBreakingBase::ENDLESS_MESSAGES, "more messages than the index holds"},
  };
  for (const auto& [fault, expected] : cases) {
    RuleBreakingBase base(fault);
    EXPECT_EQ(expected, testing::walkBase(base, LINE_SIZE, 100, 1000).fault);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, MutationTest, ::testing::ValuesIn(testing::ALL_AREA_FORMATS),
                         [](const ::testing::TestParamInfo<AreaFormat>& info) {
                           return std::string(testing::areaFormatName(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(FormatsWithIndex, IndexedMutationTest,
                         ::testing::Values(AreaFormat::HUDSON, AreaFormat::JAM, AreaFormat::SQUISH),
                         [](const ::testing::TestParamInfo<AreaFormat>& info) {
                           return std::string(testing::areaFormatName(info.param));
                         });

}  // namespace
}  // namespace arvelt
