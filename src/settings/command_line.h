#ifndef ARVELT_SETTINGS_COMMAND_LINE_H_
#define ARVELT_SETTINGS_COMMAND_LINE_H_

// The command line and @-files as one token stream: base words choose the
// message base, every other token goes to the keyword handling.

#include <cstdint>
#include <string>

#include "settings/run_settings.h"

namespace arvelt {

struct BaseSelection {
  // M, J, Q, O or S; A for a node's area list; 0 when no base word was seen
  char baseType = 0;
  std::string basePath;
  int32_t boardNumber = 0;  // Hudson only, never 0
};

// Reads the arguments (element 0, the program name, is skipped) and the
// @-files they name. Returns false when the usage text must be shown.
bool parseCommandLine(int argc, const char* const* argv, RunSettings& settings,
                      BaseSelection& selection);

// The area as the console's "Area: " line names it: the format's name and
// the path as given ("JAM /fido/sysop", "Hudson /fido/hudson 3"); "" for
// no base.
std::string areaDescription(const BaseSelection& selection);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_COMMAND_LINE_H_
