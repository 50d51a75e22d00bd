// A file of an area that is no regular file: a named pipe with no writer
// would hold the run up for ever at its open, and a symbolic link to
// /dev/zero or /dev/urandom as an index would make an endless area. Such a
// file reads as missing, like a directory, in every format.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/hostile_areas.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

class SpecialFilesRegressionTest : public ::testing::TestWithParam<AreaFormat> {};

TEST_P(SpecialFilesRegressionTest, PipesAndDevicesReadAsMissing) {
  const char* timeout = "/usr/bin/timeout";
  if (access(timeout, X_OK) != 0) GTEST_SKIP() << "timeout is not installed";
  AreaImage area = validArea(GetParam(), 3);
  TempDir dir;
  std::string directory = dir.makeDirectory("area");
  for (const AreaFile& replaced : area.files) {
    // In a Fido area every file is a message of its own: one stands for all.
    if (GetParam() == AreaFormat::FIDO && &replaced != &area.files.front()) break;
    for (const char* kind : {"pipe", "/dev/zero", "/dev/urandom"}) {
      SCOPED_TRACE(replaced.name + " as " + kind);
      writeArea(area, directory);
      std::string path = directory + "/" + replaced.name;
      unlink(path.c_str());
      ASSERT_EQ(0, std::string(kind) == "pipe" ? mkfifo(path.c_str(), 0600)
                                               : symlink(kind, path.c_str()));
      std::vector<std::string> command = {timeout, "10", programPath("arvelt2")};
      for (const std::string& argument : areaArguments(area, directory)) {
        command.push_back(argument);
      }
      ProgramRun run = runCommand(command, directory);
      ASSERT_NE(124, run.status) << "the run did not end";
      bool unopened = run.err.find("Can't open area!\n") != std::string::npos;
      EXPECT_EQ(unopened ? 2 : 0, run.status) << run.err;
      EXPECT_TRUE(unopened || run.out.find("never writes to them.\n") != std::string::npos)
          << run.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, SpecialFilesRegressionTest,
                         ::testing::ValuesIn(ALL_AREA_FORMATS),
                         [](const ::testing::TestParamInfo<AreaFormat>& info) {
                           return std::string(areaFormatName(info.param));
                         });

}  // namespace
}  // namespace arvelt::testing
