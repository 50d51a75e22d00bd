#ifndef ARVELT_CONSOLE_CONSOLE_H_
#define ARVELT_CONSOLE_CONSOLE_H_

// What the program says to the operator while it works: formatted text,
// colour and clearing, all written to standard error as ANSI sequences.

#include <cstdint>
#include <string_view>

namespace arvelt {

// Expands |format| and writes the text as it is: a percent sign in the
// expansion is never expanded again. Text of any length is written whole.
// Returns the number of characters written.
int consolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes |text| as it is, as consolePrint("%s", text) does.
void consoleWrite(std::string_view text);

// "\033[0;40;%dm" with 33 for colour 14, 36 for 11 and 37 for any other.
void consoleSetColor(uint16_t color);

// "\033[2J".
void consoleClearScreen();

}  // namespace arvelt

#endif  // ARVELT_CONSOLE_CONSOLE_H_
