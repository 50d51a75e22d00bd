// Whole runs of the programs: banner and usage, areas that cannot be
// opened, and a walk over a directory of stored messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/expected_run.h"
#include "support/fido_writer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

struct StartupCase {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
};

TEST(StartupTest, UsageAndUnopenableAreas) {
  TempDir dir;
  dir.makeDirectory("empty");
  dir.makeDirectory("other");
  dir.writeFile("other/readme.txt", "not a message");
  const StartupCase cases[] = {
      {"usage", "arvelt2", {"/?"}},
      {"usage_upper_h", "arvelt2", {"Summary-", "/H", "f", "area"}},
      {"usage_no_base", "arvelt2", {"t10", "SortByFrom:20"}},
      {"usage_missing_path", "arvelt2", {"s"}},
      {"usage_arvelt386", "arvelt386", {}},
      {"usage_arvelt", "arvelt", {"h", "0", "dir"}},
      {"missing_directory", "arvelt2", {"f", "missing"}},
      {"empty_directory", "arvelt2", {"fido", "empty/"}},
      {"directory_without_messages", "arvelt2", {"F", "other"}},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectRun(c.name, runProgram(c.program, c.arguments, dir.path()));
  }
}

// Fourteen messages written at one time, so that the progress lines do
// not depend on the order in which the directory lists them.
void writeFourteenMessages(const TempDir& dir) {
  dir.makeDirectory("area");
  for (int i = 1; i <= 14; ++i) {
    std::string author = i % 3 == 0 ? "Clara Holm" : i % 2 == 0 ? "Boris Lund" : "Alex Abend";
    std::string text = "\x01MSGID: 2:5020/1 " + std::to_string(i) +
                       "\rHello!\r\r > quoted line\rMy own words here.\r"
                       "SEEN-BY: 5020/1 2\r\x01PATH: 5020/1\r";
    writeFidoMessage(dir.path() + "/area", std::to_string(i) + ".MSG",
                     {author, i % 4 == 0 ? "All" : "Alex Abend", i % 2 ? "Re: Modems" : "Modems",
                      "15 Mar 24  10:29:00", text});
  }
}

TEST(StartupTest, WalksADirectoryOfStoredMessages) {
  TempDir dir;
  writeFourteenMessages(dir);
  expectRun("fido_walk", runProgram("arvelt2", {"f", "area"}, dir.path()));
  expectRun("fido_walk_count", runProgram("arvelt2", {"f", "area", "cown"}, dir.path()));
  expectRun("fido_walk_arvelt", runProgram("arvelt", {"fido", "area/", "Summary-"}, dir.path()));
}

}  // namespace
}  // namespace arvelt::testing
