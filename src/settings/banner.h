#ifndef ARVELT_SETTINGS_BANNER_H_
#define ARVELT_SETTINGS_BANNER_H_

// The banner that opens every run and the usage text shown when a run
// cannot start.

#include <string_view>

namespace arvelt {

// Printed after the program name in the banner and the closing line.
constexpr const char* VERSION_TEXT = " ver.0.12a";
// The version alone, as VERSION_TEXT holds it after "ver.": "0.12a".
std::string_view versionNumber();
// The banner's product line after the name and version (0xF9 is CP437 '∙').
constexpr const char* DESCRIPTION_TEXT = " \xF9 Message area statistics for FidoNet-style BBS\n";
// The banner's notice line, repeated at the end of the report's closing line.
constexpr const char* NOTICE_TEXT =
    "Reads Fido, Squish, JAM and Hudson areas; never writes to them.\n";

// Clears the screen and prints the banner in colour (14, 11, then 7).
void printBanner();

// Prints the sixteen lines of the usage text in the current colour.
void printUsage();

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_BANNER_H_
