// The area generator: its documented command line reproduces the sample
// area in examples/, its Squish, JAM and Hudson forms of the same content
// give the same report, and Hudson bases stay within the format's limits.

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

std::vector<std::string> fileNames(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  return names;
}

ProgramRun makeArea(const std::vector<std::string>& arguments, const std::string& directory) {
  ProgramRun run = runProgram("make_area", arguments, directory);
  EXPECT_EQ(run.status, 0) << run.err;
  return run;
}

TEST(MakeAreaTest, ReproducesTheSampleFidoArea) {
  TempDir dir;
  makeArea({"fido", "fido", "--messages", "40", "--seed", "7", "--users", "9", "--subjects", "6",
            "--text-bytes", "500", "--start", "2024-03-01", "--days", "12"},
           dir.path());
  std::string sample = sourcePath("examples/fido");
  std::vector<std::string> names = fileNames(sample);
  ASSERT_EQ(names.size(), 40u);
  EXPECT_EQ(fileNames(dir.path() + "/fido").size(), names.size());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readFileBytes(dir.path() + "/fido/" + name), readFileBytes(sample + "/" + name));
  }
}

TEST(MakeAreaTest, EveryFormatHoldsTheSameMessages) {
  TempDir dir;
  std::vector<std::string> content = {"--messages", "60",         "--seed", "11",     "--users",
                                      "7",          "--subjects", "5",      "--days", "9"};
  auto with = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), content.begin(), content.end());
    return arguments;
  };
  makeArea(with({"squish", "sq/area"}), dir.path());
  makeArea(with({"jam", "jam/area"}), dir.path());
  makeArea(with({"hudson", "hudson", "--board", "3"}), dir.path());
  makeArea(with({"sdf", "stat/area.dat", "--areas", "2", "--area-tag", "NET.TALK"}), dir.path());

  std::vector<std::string> sections = {"SortByQPercent", "SubjesByName", "SubjesByTotal"};
  auto report = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), sections.begin(), sections.end());
    ProgramRun run = runProgram("arvelt2", arguments, dir.path());
    EXPECT_EQ(run.status, 0);
    return run.out;
  };
  std::string squish = report({"squish", "sq/area"});
  EXPECT_NE(squish.find("Messages: 60\n"), std::string::npos) << squish;
  EXPECT_NE(squish.find("Users: 8\n"), std::string::npos);  // seven authors and "All"
  // Kludges, SEEN-BY and PATH sit in the control information, the text or
  // the subfields, by format; none of them is counted, so the bytes agree.
  EXPECT_EQ(report({"jam", "jam/area"}), squish);
  EXPECT_EQ(report({"hudson", "3", "hudson"}), squish);
  // Every message is on board 3: board 1 is empty, and its report has no summary.
  EXPECT_EQ(report({"hudson", "1", "hudson"}).find("Messages:"), std::string::npos);

  std::string both = report({"sdf", "stat/area.dat"});
  EXPECT_NE(both.find("Messages: 60\n"), std::string::npos) << both;
  std::string one = report({"sdf", "stat/area.dat", "EchoTag:NET.TALK.2"});
  EXPECT_NE(one.find("Messages: 30\n"), std::string::npos) << one;
}

TEST(MakeAreaTest, HudsonStopsAtTheFormatsLimits) {
  TempDir dir;
  // Texts of a kilobyte or so: the 16-bit text block numbers run out first.
  ProgramRun run = makeArea({"hudson", "big", "--messages", "70000"}, dir.path());
  std::size_t written = 0;
  ASSERT_EQ(std::sscanf(run.err.c_str(), "make_area: the Hudson base is full after %zu", &written),
            1)
      << run.err;
  EXPECT_GT(written, 10000u);
  EXPECT_LE(written, 65534u);
  EXPECT_EQ(readFileBytes(dir.path() + "/big/msgidx.bbs").size(), written * 3);
  std::size_t text = readFileBytes(dir.path() + "/big/msgtxt.bbs").size();
  EXPECT_LE(text, 65535u * 256);
  EXPECT_GT(text, 65500u * 256);
  ProgramRun report = runProgram("arvelt2", {"hudson", "1", "big"}, dir.path());
  EXPECT_NE(report.out.find("Messages: " + std::to_string(written) + "\n"), std::string::npos);
}

}  // namespace
}  // namespace arvelt::testing
