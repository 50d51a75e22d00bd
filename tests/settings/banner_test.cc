// The banner's exact bytes for each program and the usage text.

#include "settings/banner.h"

#include <gtest/gtest.h>

#include <string>

#include "common/flavor.h"
#include "settings/console_capture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

// Only the program name varies between the banners. The \xF9 is one raw byte, not UTF-8, and the
// space after it ends the hex escape; a hex digit placed there would become part of it.
std::string banner(const char* name) {
  return std::string("\033[2J\033[0;40;33m") + name +
         " ver.0.12a \xF9 Message area statistics for FidoNet-style BBS\n"
         "\033[0;40;36mReads Fido, Squish, JAM and Hudson areas; never writes to them.\n"
         "\033[0;40;37m\n\n";
}

// The adjacent literals join into one string that is compared byte for byte, so spacing and line
// ends count. A doubled backslash stands for one in the output.
const char* const USAGE =
    "Usage:   STAT {{params} {@config.cfg}}\n"
    "Param:\n"
    "   Fido <path>   - FIDO/*.MSG-style     Hudson <no> <path> - Hudson-style\n"
    "   Squish <path> - Squish-style         JAM <path>         - JAM-style\n"
    "\n"
    "   mMM,mM1-M2,mDD.MM,m-1,... - Set period\n"
    "   uUser_Name or -u\"User Name\"  - About UserName\n"
    "   tNNN            - Top NNN users in From/To/Total lists.\n"
    "   NoSubjes        - Don't stat subjes.\n"
    "   cAny_String     - Count \"Any String\"\n"
    "\n     ... and more .... Look Q7731.CFG for detailed description.\n"
    "\nExamples:\n"
    "   STAT squish tarnbay.sqd -t10        - Squish base, top 10.\n"
    "   STAT h 67 m:\\echomail\\ > tarnbay.st - print statistics to file\n"
    "   STAT f f:\\mail uHollis_Marrow     - User: Hollis Marrow\n"
    "   STAT m10 u\"Anton Krell\"          - User: Anton Krell. Month: Oct.\n";

TEST(BannerTest, BannerBytesForEachProgram) {
  for (const ProgramFlavor* flavor : {&FLAVOR_ARVELT2, &FLAVOR_ARVELT386, &FLAVOR_ARVELT}) {
    SCOPED_TRACE(flavor->programName);
    // The flavor has to be set before printBanner(), which takes the program name from it.
    setProgramFlavor(*flavor);
    ConsoleCapture console;
    printBanner();
    EXPECT_EQ(banner(flavor->programName), console.take());
  }
  // The flavor outlives the test, and the loop ends on FLAVOR_ARVELT, so a fixed one is set for
  // whatever runs next in this process.
  setProgramFlavor(FLAVOR_ARVELT2);
}

TEST(BannerTest, UsageText) {
  ConsoleCapture console;
  printUsage();
  EXPECT_EQ(USAGE, console.take());
}

// The whole program: banner, the echo of the keywords read before the help
// word, the usage text, exit status 1 and nothing on standard output.
TEST(BannerTest, HelpWordEndsTheRunWithTheUsageText) {
  testing::TempDir dir;
  // "t5" stands after the help word and must leave no "Top = 5" in the output, which shows that
  // reading stops at "/?".
  testing::ProgramRun run = testing::runProgram("arvelt2", {"Summary-", "/?", "t5"}, dir.path());
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  // The program ends with the terminal's own colours restored.
  EXPECT_EQ(banner("ARVELT/2") + "Summary: Off\n" + USAGE + "\033[0m", run.err);

  // No help word this time: the keyword is valid, but no message base is named, and that alone
  // ends the run with the usage text and status 1.
  run = testing::runProgram("arvelt386", {"t10"}, dir.path());
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(banner("ARVELT/386") + "Top = 10\n" + USAGE + "\033[0m", run.err);
}

}  // namespace
}  // namespace arvelt
