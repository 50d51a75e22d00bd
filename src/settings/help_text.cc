/*
 * Writes the long help and the one-line version to a sink the caller supplies. Both take the
 * command name from the running program's flavour, and the version number comes from
 * versionNumber, so it follows the banner's VERSION_TEXT. The help body is plain constant text:
 * its defaults, ranges and exit statuses are not read from the settings code, so a change to a
 * keyword there has to be repeated here by hand.
 */
#include "settings/help_text.h"

#include "common/flavor.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

// Each entry is two blanks, the word as typed and what it does, so that a
// test can set the words beside those of doc/Q7731.CFG.
constexpr const char* HELP_BODY =
    "Statistics of one FidoNet-style message area: the report on standard\n"
    "output, the banner, settings and progress on standard error.\n"
    "\n"
    "The area (the last base word given counts):\n"
    "  fido DIR            (f) a directory of *.MSG files\n"
    "  squish PATH         (s) a Squish base (.sqd, .sqi), extension optional\n"
    "  jam PATH            (j) a JAM base (.jhr, .jdt, .jdx), extension optional\n"
    "  hudson BOARD DIR    (h) board 1 to 255 of the Hudson base in DIR\n"
    "  sdf FILE            (d) a stat data file\n"
    "  areas LIST          (a) every area of a node's list (the tosser's\n"
    "                          configuration, an areas.bbs, TAG BASEWORD PATH\n"
    "                          lines) in one report\n"
    "\n"
    "Report sections: KEYWORD or KEYWORD+ on, KEYWORD- off, :N at most N rows:\n"
    "  Summary             period, messages, users, days (on)\n"
    "  ByArea              per area of a list, or echo tag of a stat data file:\n"
    "                      messages, users, days, share (on with areas only)\n"
    "  SortByName          every user by name (on)\n"
    "  SortByFrom[:N]      users by messages written (on)\n"
    "  SortByTotal[:N]     users by messages written and received (on)\n"
    "  SortByTo[:N]        users by messages received (on)\n"
    "  SortBySize[:N]      users by bytes written (on)\n"
    "  SortByQPercent[:N]  users by share of quoted text (off)\n"
    "  SubjesByName        every subject by name (off)\n"
    "  SubjesByTotal[:N]   subjects by number of messages (off)\n"
    "  SortByNet[:N]       messages, bytes and nodes per zone:net (off)\n"
    "  SortByNode[:N]      messages and bytes per node (off)\n"
    "  Programs[:N]        messages per program, from PID or tear line (off)\n"
    "  SortByQuoters[:N]   users with 3+ messages by share of quoted text (off)\n"
    "  SortByOriginal[:N]  users by own text per message written (off)\n"
    "  ByDays              messages per day (on)\n"
    "  ByWDay              messages per weekday (on)\n"
    "  ByTime              messages per hour of writing (on)\n"
    "  ByRecTime           messages per hour of arrival, stat data file (off)\n"
    "\n"
    "Output, switched the same way:\n"
    "  Utf8[:437|:866]     report and console in UTF-8 from CP437 or CP866 (off)\n"
    "  Html                a web page in place of the text report (off)\n"
    "  Json                a JSON document in place of the text report (off)\n"
    "  ShowPath            the web page shows the base's whole path (off)\n"
    "  Quiet               nothing on standard error but the errors (off)\n"
    "\n"
    "Filters and options:\n"
    "  NoSubjes            do not count subjects\n"
    "  EchoTag:TAG         only messages of the echo tag TAG; with areas, only\n"
    "                      the area TAG of the list\n"
    "  tNNN                top NNN rows in all eleven top tables; t-1 no limit\n"
    "  uUser_Name          statistics about one user ('_' for a blank)\n"
    "  cAny_String         count \"Any String\" in the text written\n"
    "  mPERIOD             only messages written in the period: m10, m-1, m1-3,\n"
    "                      m14.3, m1.3-14.3, m1.1.24-31.12.24\n"
    "  @FILE               more tokens from FILE, ';' starting a comment\n"
    "\n"
    "  --help, --version   this text; the program's name and version\n"
    "  /? or /h            the usage text\n"
    "\n"
    "Exit status: 0 after a report, 1 when the command line cannot start a\n"
    "run, 2 when the area cannot be opened, 255 when memory runs out.\n"
    "Every keyword with its default: the commented @-file Q7731.CFG.\n";

}  // namespace

// Only the first line depends on the flavour; the body after it is the same for every command
// name. That line is formatted with print, and the body follows through write, so the order of the
// two calls is the order on the page.
void printHelp(TextSink& out) {
  const char* command = programFlavor().commandName;
  out.print("Usage: %s [KEYWORD|OPTION|@FILE]... BASE PATH [...]\n", command);
  // The body has nothing to fill in. Given to print as its format, a percent sign added to the
  // text later would be taken for the start of a conversion.
  out.write(HELP_BODY);
}

// Uses commandName, as the help does, where the banner shows programName from the same flavour.
void printVersion(TextSink& out) {
  std::string_view version = versionNumber();
  // A string_view does not promise a NUL at its end, so the length goes along as the precision of
  // %.*s, which must be an int; hence the cast from size_t. For "0.12a" the precision is 5, and
  // the line is the command name, a blank, those five characters and a line end.
  out.print("%s %.*s\n", programFlavor().commandName, static_cast<int>(version.size()),
            version.data());
}

}  // namespace arvelt
