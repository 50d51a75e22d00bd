// A crafted index whose every entry points at one long text: the walk reads
// that text again for every entry, so it ends once four times the text file
// and a margin have been read, with the report of what came before.

#include <gtest/gtest.h>

#include <string>

#include "bases/jam_base.h"
#include "support/jam_writer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

TEST(TextReadLimitTest, OneTextForEveryIndexEntryEndsTheWalk) {
  TempDir dir;
  std::string line = std::string(63, 'x') + "\r";
  std::string text;
  while (text.size() < 1024 * 1024) text += line;
  JamArea area = jamArea({{"Alex Abend", "All", "Again", 1709251200u, text}});
  std::string record = area.index;
  for (int i = 1; i < 1500; ++i) area.index += record;
  writeJamArea(dir.path(), "area", area);

  JamBase base(dir.path() + "/area");
  ASSERT_EQ(1, base.open());
  int64_t textFileSize = static_cast<int64_t>(area.text.size());
  EXPECT_EQ(4 * textFileSize + (int64_t{1} << 30), base.textReadLimit());

  ProgramRun run = runProgram("arvelt2", {"j", "area", "SortByName-"}, dir.path());
  EXPECT_EQ(0, run.status);
  // Each message reads its text of 1 MiB whole: the walk ends with the
  // message that passes the limit, 1029 of them.
  EXPECT_NE(std::string::npos, run.out.find("  Messages: 1029\n")) << run.out;
  EXPECT_NE(std::string::npos, run.err.find("\rMsg 1029  01.03.24 00:00 Processing \n")) << run.err;
}

TEST(TextReadLimitTest, SoundAreasHaveRoomToSpare) {
  TempDir dir;
  writeJamArea(dir.path(), "area", jamArea({{"A", "B", "S", 0, "text\r"}}));
  JamBase base(dir.path() + "/area");
  ASSERT_EQ(1, base.open());
  EXPECT_GT(base.textReadLimit(), 4 * 5);
}

}  // namespace
}  // namespace arvelt::testing
