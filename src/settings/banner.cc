/*
 * Holds the fixed usage text and prints it and the coloured banner to the console. The version
 * text from the header goes into the banner whole, while versionNumber cuts the bare number out of
 * it for printVersion.
 */
#include "settings/banner.h"

#include "common/flavor.h"
#include "console/console.h"

namespace arvelt {

namespace {

constexpr const char* USAGE_LINES[] = {
    "Usage:   STAT {{params} {@config.cfg}}\n",
    "Param:\n",
    "   Fido <path>   - FIDO/*.MSG-style     Hudson <no> <path> - Hudson-style\n",
    "   Squish <path> - Squish-style         JAM <path>         - JAM-style\n",
    "\n",
    "   mMM,mM1-M2,mDD.MM,m-1,... - Set period\n",
    "   uUser_Name or -u\"User Name\"  - About UserName\n",
    "   tNNN            - Top NNN users in From/To/Total lists.\n",
    "   NoSubjes        - Don't stat subjes.\n",
    "   cAny_String     - Count \"Any String\"\n",
    "\n     ... and more .... Look Q7731.CFG for detailed description.\n",
    "\nExamples:\n",
    "   STAT squish tarnbay.sqd -t10        - Squish base, top 10.\n",
    "   STAT h 67 m:\\echomail\\ > tarnbay.st - print statistics to file\n",
    "   STAT f f:\\mail uHollis_Marrow     - User: Hollis Marrow\n",
    "   STAT m10 u\"Anton Krell\"          - User: Anton Krell. Month: Oct.\n",
};

}  // namespace

// The view points into the constant VERSION_TEXT, so it outlives the call. For " ver.0.12a" the
// marker is found at 1 and the view starts at 5, giving "0.12a"; without the marker the whole text
// is returned.
std::string_view versionNumber() {
  std::string_view version = VERSION_TEXT;
  std::size_t dot = version.find("ver.");
  return dot == std::string_view::npos ? version : version.substr(dot + 4);
}

void printBanner() {
  consoleClearScreen();
  consoleSetColor(14);
  consolePrint("%s%s%s", programFlavor().programName, VERSION_TEXT, DESCRIPTION_TEXT);
  consoleSetColor(11);
  consolePrint("%s", NOTICE_TEXT);
  // Back to colour 7 before the blank lines, so later output is not left in 11.
  consoleSetColor(7);
  consolePrint("\n\n");
}

void printUsage() {
  for (const char* line : USAGE_LINES) consolePrint("%s", line);
}

}  // namespace arvelt
