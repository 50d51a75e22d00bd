/*
 * Reads single keys from a terminal on standard input without waiting, to spot a lone Esc.
 * beginKeyboardPolling saves the mode and flags that endKeyboardPolling writes back, and the
 * polling flag tells whether there is anything to restore. The signal handler takes the same way
 * back.
 */
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"

namespace arvelt {

namespace {

volatile sig_atomic_t polling = 0;
termios savedMode;
int savedFlags = 0;
bool handlersInstalled = false;

// The raised signal stays blocked until this handler returns; then its default action ends the
// program.
void restoreAndReraise(int signal) {
  endKeyboardPolling();
  consoleResetColorNow();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Waits up to |milliseconds| for a byte on standard input.
bool byteWaiting(int milliseconds) {
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  return ::poll(&entry, 1, milliseconds) > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace

void beginKeyboardPolling() {
  if (polling || !isatty(STDIN_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &savedMode) != 0) return;
  savedFlags = fcntl(STDIN_FILENO, F_GETFL);
  termios raw = savedMode;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // Set after the state is saved but before the terminal changes, so a signal from here on
  // restores it.
  polling = 1;
  restoreTerminalOnSignals();
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  fcntl(STDIN_FILENO, F_SETFL, savedFlags | O_NONBLOCK);
}

void restoreTerminalOnSignals() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction action {};
  action.sa_handler = restoreAndReraise;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
}

void endKeyboardPolling() {
  if (!polling) return;
  polling = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  fcntl(STDIN_FILENO, F_SETFL, savedFlags);
}

bool escapePressed() {
  if (!polling) return false;
  unsigned char key;
  if (::read(STDIN_FILENO, &key, 1) != 1) return false;
  if (key != 27) return false;
  // A terminal sends the rest of a key sequence at once; a lone Esc has
  // nothing behind it.
  if (!byteWaiting(30)) return true;
  // Up, sent as Esc [ A, leaves two bytes here; unread, each would use up a later poll.
  unsigned char rest[32];
  while (::read(STDIN_FILENO, rest, sizeof(rest)) > 0) {
  }
  return false;
}

}  // namespace arvelt
