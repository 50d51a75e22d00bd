#ifndef ARVELT_SETTINGS_COMMAND_LINE_H_
#define ARVELT_SETTINGS_COMMAND_LINE_H_

// The command line and @-files as one token stream: base words choose the
// message base, every other token goes to the keyword handling.

#include <cstdint>
#include <string>

#include "settings/run_settings.h"

namespace arvelt {

// The boards a Hudson base holds.
constexpr int32_t HUDSON_FIRST_BOARD = 1;
constexpr int32_t HUDSON_LAST_BOARD = 255;

struct BaseSelection {
  char baseType = 0;  // M, J, Q, O or S; 0 when no base word was seen
  std::string basePath;
  int32_t boardNumber = 0;  // Hudson only, 1 to 255
};

// Reads the arguments (element 0, the program name, is skipped) and the
// @-files they name. Returns false when the usage text must be shown: a
// base word without its path, a Hudson board outside 1 to 255, "/?" or
// "/h", and a keyword or option with a value it cannot take; the tokens
// after it are not read.
bool parseCommandLine(int argc, const char* const* argv, RunSettings& settings,
                      BaseSelection& selection);

// The area as the console's "Area: " line names it: the format's name and
// the path as given ("JAM /fido/sysop", "Hudson /fido/hudson 3"); "" for
// no base.
std::string areaDescription(const BaseSelection& selection);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_COMMAND_LINE_H_
