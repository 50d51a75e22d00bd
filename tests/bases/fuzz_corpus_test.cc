// Replays the fuzz targets' seed corpora and every input that once found a
// fault (fuzz/regressions/<target>/) through the same checks the fuzz
// targets make, so that the ordinary and the sanitizer suites keep them.

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/hostile_input.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> paths;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) {
      if (entry->d_name[0] != '.') paths.push_back(directory + "/" + entry->d_name);
    }
    closedir(listing);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class FuzzCorpusTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzCorpusTest, SeedsAndRegressionsKeepEveryRule) {
  std::string name = fuzzTargetName(GetParam());
  std::vector<std::string> inputs = filesIn(sourcePath("fuzz/corpus/" + name));
  EXPECT_FALSE(inputs.empty()) << "no seeds for " << name;
  for (const std::string& path : filesIn(sourcePath("fuzz/regressions/" + name))) {
    inputs.push_back(path);
  }
  TempDir dir;
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    std::string input = readFileBytes(path);
    EXPECT_EQ("", runFuzzInput(GetParam(), reinterpret_cast<const uint8_t*>(input.data()),
                               input.size(), dir.path()));
  }
}

// The committed seeds are what the writers make today.
TEST_P(FuzzCorpusTest, SeedsMatchTheWriters) {
  std::string name = fuzzTargetName(GetParam());
  std::vector<std::string> seeds = fuzzSeeds(GetParam());
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::string path = sourcePath("fuzz/corpus/" + name + "/seed-" + std::to_string(i + 1));
    EXPECT_EQ(seeds[i], readFileBytes(path)) << path << " is stale: run make_corpus fuzz/corpus";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzCorpusTest, ::testing::ValuesIn(ALL_FUZZ_TARGETS),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                           return std::string(fuzzTargetName(info.param));
                         });

}  // namespace
}  // namespace arvelt::testing
