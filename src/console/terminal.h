#ifndef ARVELT_CONSOLE_TERMINAL_H_
#define ARVELT_CONSOLE_TERMINAL_H_

// The keyboard during the walk: a non-blocking poll for Esc when standard
// input is a terminal, with the terminal's mode and colours restored on
// every way out.

namespace arvelt {

// Puts a terminal on standard input into non-blocking, non-echoing mode and
// arranges that Ctrl-C and SIGTERM restore it before the program ends.
// Does nothing when standard input is not a terminal.
void beginKeyboardPolling();

// Arranges that Ctrl-C, SIGTERM, SIGHUP and SIGQUIT restore the keyboard's
// mode and the terminal's colours before they end the program by their
// signal. Installed once; beginKeyboardPolling installs it too.
void restoreTerminalOnSignals();

// Restores the terminal mode saved by beginKeyboardPolling; safe to call
// at any time, also from a signal handler and more than once.
void endKeyboardPolling();

// True when a lone Esc was pressed since the last poll. Other keys are
// consumed; the sequences that arrow and function keys send (they begin
// with Esc too) are not Esc.
bool escapePressed();

}  // namespace arvelt

#endif  // ARVELT_CONSOLE_TERMINAL_H_
