#ifndef ARVELT_CONSOLE_CONSOLE_H_
#define ARVELT_CONSOLE_CONSOLE_H_

// What the program says to the operator while it works: formatted text,
// colour, clearing and the progress line, written to standard error. On a
// terminal the console is coloured with ANSI sequences; in a file, a pipe
// or a job's log it is plain: the same text without a sequence and with
// only the last progress update.

#include <cstdint>
#include <string_view>

namespace arvelt {

enum class ConsoleForm {
  kTerminal,  // colour, clearing, every progress update overwriting the last
  kPlain,     // no escape sequence; of the progress updates only the last
};

// The form for a console whose standard error is a terminal or not, under
// the environment's NO_COLOR, TERM and CLICOLOR_FORCE (nullptr when unset):
// plain when standard error is no terminal, NO_COLOR is set and not empty,
// or TERM is "dumb"; CLICOLOR_FORCE set, not empty and not "0" gives the
// terminal form whatever the others say.
ConsoleForm consoleFormFor(bool onTerminal, const char* noColor, const char* term,
                           const char* cliColorForce);

// Decides the form of this program's console once, from standard error and
// the environment. Until then (and in tests) the console is a terminal.
void chooseConsoleForm();
void setConsoleForm(ConsoleForm form);
ConsoleForm consoleForm();

// Who hears the console: everyone, only the errors (Quiet), or nobody (a
// silent pass over the command line).
enum class ConsoleVoice { kAll, kErrorsOnly, kNothing };
void setConsoleVoice(ConsoleVoice voice);

// Expands |format| and writes the text as it is: a percent sign in the
// expansion is never expanded again. Text of any length is written whole,
// and text the program echoes (a path, a user name) as it stands in both
// forms. Returns the number of characters expanded.
int consolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// As consolePrint, for an error ("Can't open area!", an "Error:" line),
// which is said also when the console keeps only the errors.
int consoleError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes |text| as it is, as consolePrint("%s", text) does.
void consoleWrite(std::string_view text);

// Whether progress updates are shown at all; when not, the caller need not
// make them.
bool consoleShowsProgress();
// A progress update, |line| beginning with "\r" so that it overwrites the
// last one: written in the terminal form, left out in the plain form.
void consoleProgress(std::string_view line);
// The last progress update of a walk: in the plain form written without
// the "\r" it begins with.
void consoleFinalProgress(std::string_view line);

// "\033[0;40;%dm" with 33 for colour 14, 36 for 11 and 37 for any other;
// nothing in the plain form.
void consoleSetColor(uint16_t color);

// "\033[2J"; nothing in the plain form.
void consoleClearScreen();

// At the program's end: the console's last bytes go out and, when a colour
// was set, the terminal's own colours come back ("\033[0m").
void consoleEnd();

// As consoleEnd, for a signal handler or the way out when memory is gone:
// writes the reset straight to standard error, without the stream's buffer.
void consoleResetColorNow();

}  // namespace arvelt

#endif  // ARVELT_CONSOLE_CONSOLE_H_
