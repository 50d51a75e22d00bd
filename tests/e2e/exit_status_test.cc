// The exit status a nightly job sees: 0 after a report (an empty area
// too), 1 when the command line cannot start a run, 2 when the area cannot
// be opened and 255 when memory runs out, for every base format.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Runs the program as a child process on areas made in a temporary directory and checks its exit
// status together with how its output ends. One function lays out the files, a table pairs each
// command line with a status and the last words of standard error, and a single loop runs the
// rows. A second test has make_area build a large area, then starts the program under an address
// space limit to reach the exit for exhausted memory.
constexpr const char* CANNOT_OPEN = "Can't open area!\n";
constexpr const char* USAGE_END = "Month: Oct.\n";
// Last line of a report, so finding it at the very end shows that the report was not cut short.
constexpr const char* CLOSING = "never writes to them.\n";

bool endsWith(const std::string& text, const std::string& end) {
  // The size is checked first because the subtraction is unsigned: 3 - 8 would wrap to a huge
  // position and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An area of every format whose files are all empty, and areas with one
// file missing or in the way as a directory.
void writeAreas(const TempDir& dir) {
  // The part after "no" names the missing file: nojdt has .jhr and .jdx but no .jdt. The "dir"
  // areas get their remaining name as a directory below.
  for (const char* name :
       {"empty.jhr", "empty.jdt", "empty.jdx", "nojdt.jhr", "nojdt.jdx", "nojdx.jhr", "nojdx.jdt",
        "nojhr.jdt", "nojhr.jdx", "empty.sqd", "empty.sqi", "nosqi.sqd", "dirsqi.sqd", "empty.sdf",
        "dirjhr.jdt", "dirjhr.jdx"}) {
    dir.writeFile(name, "");
  }
  dir.makeDirectory("dirsqi.sqi");
  dir.makeDirectory("dirjhr.jhr");
  dir.makeDirectory("hudson");
  dir.makeDirectory("hudson_no_index");
  dir.makeDirectory("hudson_no_text");
  for (const char* name : {"msghdr.bbs", "msgidx.bbs", "msgtxt.bbs"}) {
    dir.writeFile(std::string("hudson/") + name, "");
  }
  dir.writeFile("hudson_no_index/msghdr.bbs", "");
  dir.writeFile("hudson_no_index/msgtxt.bbs", "");
  dir.writeFile("hudson_no_text/msghdr.bbs", "");
  dir.writeFile("hudson_no_text/msgidx.bbs", "");
  dir.makeDirectory("fido_empty");
  dir.makeDirectory("fido");
  // A fido directory without messages counts as an area that cannot be opened, so the good case
  // needs one message file, here all zero bytes.
  dir.writeFile("fido/1.msg", std::string(190, '\0'));
  dir.writeFile("file", "not a directory");
}

TEST(ExitStatusTest, EveryFormatAndTheCommandLine) {
  TempDir dir;
  writeAreas(dir);
  // A missing text file still gives a report, while a missing index or header file gives 2. Hudson
  // boards run to 255: cut to one byte, 256 would turn into 0 and 300 into 44, so both must be
  // refused before any narrowing.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* errorEnd;  // how standard error ends
  } cases[] = {
      {"jam empty", {"jam", "empty"}, 0, "Done...\n"},
      {"jam without text file", {"jam", "nojdt"}, 0, "Done...\n"},
      {"jam without index", {"jam", "nojdx"}, 2, CANNOT_OPEN},
      {"jam without headers", {"jam", "nojhr.jdx"}, 2, CANNOT_OPEN},
      {"jam headers a directory", {"jam", "dirjhr"}, 2, CANNOT_OPEN},
      {"jam missing", {"jam", "/nonexistent/area"}, 2, CANNOT_OPEN},
      {"squish empty", {"squish", "empty.sqd"}, 0, "Done...\n"},
      {"squish without index", {"squish", "nosqi"}, 2, CANNOT_OPEN},
      {"squish index a directory", {"squish", "dirsqi"}, 2, CANNOT_OPEN},
      {"squish missing", {"squish", "/nonexistent"}, 2, CANNOT_OPEN},
      {"hudson empty", {"hudson", "1", "hudson"}, 0, "Done...\n"},
      {"hudson without text", {"hudson", "255", "hudson_no_text"}, 0, "Done...\n"},
      {"hudson without index", {"hudson", "1", "hudson_no_index"}, 2, CANNOT_OPEN},
      {"hudson a file", {"hudson", "1", "file"}, 2, CANNOT_OPEN},
      {"hudson missing", {"hudson", "1", "/nonexistent"}, 2, CANNOT_OPEN},
      {"hudson board 0", {"hudson", "0", "hudson"}, 1, USAGE_END},
      {"hudson board 256", {"hudson", "256", "hudson"}, 1, USAGE_END},
      {"hudson board 300", {"hudson", "300", "hudson"}, 1, USAGE_END},
      {"fido one message", {"fido", "fido"}, 0, "Done...\n"},
      {"fido no message", {"fido", "fido_empty"}, 2, CANNOT_OPEN},
      {"fido a file", {"fido", "file"}, 2, CANNOT_OPEN},
      {"sdf empty", {"sdf", "empty.sdf"}, 0, "Done...\n"},
      {"sdf a directory", {"sdf", "hudson"}, 2, CANNOT_OPEN},
      {"sdf missing", {"sdf", "/nonexistent.sdf"}, 2, CANNOT_OPEN},
      {"bad period", {"jam", "empty", "m13"}, 1, USAGE_END},
      {"bad top count", {"tabc", "jam", "empty"}, 1, USAGE_END},
      {"bad code page", {"jam", "empty", "Utf8:1251"}, 1, USAGE_END},
      {"echo tag without colon", {"EchoTag", "sdf", "empty.sdf"}, 1, USAGE_END},
      {"empty user", {"u", "sdf", "empty.sdf"}, 1, USAGE_END},
      {"ignored token stays a warning", {"-t10", "jam", "empty"}, 0, "Done...\n"},
      {"no base", {"t10"}, 1, USAGE_END},
      {"base without path", {"jam"}, 1, USAGE_END},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The terminal form would add a colour reset after the last line, and the expected ends would
    // not match.
    ProgramRun run = runProgram("arvelt2", c.arguments, dir.path(), PLAIN_CONSOLE);
    EXPECT_EQ(c.status, run.status);
    EXPECT_TRUE(endsWith(run.err, c.errorEnd)) << run.err;
    if (c.status == 0) {
      EXPECT_TRUE(endsWith(run.out, CLOSING)) << run.out;
    } else {
      // A run that fails must leave standard output empty, without even the start of a report.
      EXPECT_EQ("", run.out);
    }
  }
}

TEST(ExitStatusTest, OutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address space limit";
#endif
  const char* prlimit = "/usr/bin/prlimit";
  if (access(prlimit, X_OK) != 0) {
    // Where CI is set, a missing tool fails the test instead of letting it be skipped unnoticed.
    // FAIL returns from the test, so the skip below is reached only elsewhere.
    if (std::getenv("CI") != nullptr) FAIL() << "prlimit is not installed";
    GTEST_SKIP() << "prlimit is not installed";
  }
  TempDir dir;
  ProgramRun made = runProgram("make_area",
                               {"sdf", "many.sdf", "--messages", "50000", "--users", "50000",
                                "--subjects", "50000", "--every-name", "--text-bytes", "10"},
                               dir.path());
  // Without the area the runs below would end with 2 instead of 255, so there is no point in going
  // on.
  ASSERT_EQ(0, made.status) << made.err;
  // Ten megabytes of address space start the program but cannot hold
  // fifty thousand users. On a terminal its own colours come back.
  for (const Environment& console : {PLAIN_CONSOLE, TERMINAL_CONSOLE}) {
    // prlimit sets the limit on itself and then becomes the program, so the status seen here is
    // the program's own. The limit is 10 * 1024 * 1024 bytes.
    ProgramRun run = runCommand(
        {prlimit, "--as=10485760", programPath("arvelt2"), "sdf", "many.sdf"}, dir.path(), console);
    EXPECT_EQ(255, run.status);
    // Only the end is compared, since other console output comes before the message. In the
    // terminal form the colour reset must still follow it, or the shell would keep the program's
    // colours.
    EXPECT_TRUE(endsWith(
        run.err, console == PLAIN_CONSOLE ? "\nOut of memory.\n" : "\nOut of memory.\n\033[0m"))
        << run.err;
  }
}

}  // namespace
}  // namespace arvelt::testing
