#ifndef ARVELT_SETTINGS_COMMAND_LINE_H_
#define ARVELT_SETTINGS_COMMAND_LINE_H_

// The command line and @-files as one token stream: base words choose the
// message base, every other token goes to the keyword handling.

#include <cstdint>
#include <string>

#include "bases/base_catalogue.h"
#include "settings/run_settings.h"

namespace arvelt {

// Reads the arguments (element 0, the program name, is skipped) and the
// @-files they name. Returns false when the usage text must be shown: a
// base word without its path, a Hudson board outside 1 to 255, "/?" or
// "/h", and a keyword or option with a value it cannot take; the tokens
// after it are not read.
bool parseCommandLine(int argc, const char* const* argv, RunSettings& settings,
                      BaseSelection& selection);

// Whether the tokens, read as parseCommandLine reads them but in silence
// and without keeping a setting, end with Quiet on.
bool commandLineEndsQuiet(int argc, const char* const* argv);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_COMMAND_LINE_H_
