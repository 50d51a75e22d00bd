#include "console/console.h"

#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/text_sink.h"

namespace arvelt {

namespace {

// On a terminal everything shows at once. Elsewhere (a file, a pipe, a
// nightly job's log) a line that ends goes out at once, while a progress
// line, which only overwrites the last one, may wait this long, so that a
// fast walk is not slowed by a write for every seventh message.
constexpr long long PROGRESS_FLUSH_NANOSECONDS = 50'000'000;

// The coarse clock, a few milliseconds fine, is plenty for the wait and
// costs a fraction of the fine one, which is read for every progress line.
long long monotonicNanoseconds() {
  timespec now;
#if defined(CLOCK_MONOTONIC_COARSE)
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Standard error comes unbuffered, a write for every piece; it gets a
// buffer before the first piece, and flushWritten says when it goes out.
void bufferStandardError() {
  static char buffer[1 << 13];
  static bool buffered = std::setvbuf(stderr, buffer, _IOFBF, sizeof(buffer)) == 0;
  (void)buffered;
}

// Sends what was just written on its way: at once on a terminal or when
// |lineEnded| (the format held a line end), else at most every
// PROGRESS_FLUSH_NANOSECONDS.
void flushWritten(bool lineEnded) {
  static bool onTerminal = isatty(STDERR_FILENO) == 1;
  static long long lastFlush = 0;
  if (onTerminal || lineEnded) {
    consoleSink().flush();
    return;
  }
  long long now = monotonicNanoseconds();
  if (now - lastFlush >= PROGRESS_FLUSH_NANOSECONDS) {
    consoleSink().flush();
    lastFlush = now;
  }
}

// consolePrint and consoleError alike.
int printArgs(const char* format, std::va_list args) {
  bufferStandardError();
  int length = consoleSink().printArgs(format, args);
  flushWritten(std::strchr(format, '\n') != nullptr);
  return length;
}

// The terminal's own colours, as they were before the banner set one.
constexpr char RESET_COLOR[] = "\033[0m";

ConsoleForm currentForm = ConsoleForm::kTerminal;
ConsoleVoice currentVoice = ConsoleVoice::kAll;
// Whether a colour sequence was written and the terminal's own colours are
// due at the end; read by signal handlers.
volatile sig_atomic_t colorSet = 0;

}  // namespace

ConsoleForm consoleFormFor(bool onTerminal, const char* noColor, const char* term,
                           const char* cliColorForce) {
  auto isSet = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  if (isSet(cliColorForce) && std::strcmp(cliColorForce, "0") != 0) return ConsoleForm::kTerminal;
  if (!onTerminal || isSet(noColor)) return ConsoleForm::kPlain;
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return ConsoleForm::kPlain;
  return ConsoleForm::kTerminal;
}

void chooseConsoleForm() {
  setConsoleForm(consoleFormFor(isatty(STDERR_FILENO) == 1, std::getenv("NO_COLOR"),
                                std::getenv("TERM"), std::getenv("CLICOLOR_FORCE")));
}

void setConsoleForm(ConsoleForm form) { currentForm = form; }
ConsoleForm consoleForm() { return currentForm; }
void setConsoleVoice(ConsoleVoice voice) { currentVoice = voice; }

int consolePrint(const char* format, ...) {
  if (currentVoice != ConsoleVoice::kAll) return 0;
  std::va_list args;
  va_start(args, format);
  int length = printArgs(format, args);
  va_end(args);
  return length;
}

int consoleError(const char* format, ...) {
  if (currentVoice == ConsoleVoice::kNothing) return 0;
  std::va_list args;
  va_start(args, format);
  int length = printArgs(format, args);
  va_end(args);
  return length;
}

void consoleWrite(std::string_view text) {
  if (currentVoice != ConsoleVoice::kAll) return;
  bufferStandardError();
  consoleSink().write(text);
  flushWritten(false);
}

bool consoleShowsProgress() {
  return currentVoice == ConsoleVoice::kAll && currentForm == ConsoleForm::kTerminal;
}

void consoleProgress(std::string_view line) {
  if (consoleShowsProgress()) consoleWrite(line);
}

void consoleFinalProgress(std::string_view line) {
  if (currentForm == ConsoleForm::kPlain && !line.empty() && line.front() == '\r') {
    line.remove_prefix(1);
  }
  consoleWrite(line);
}

void consoleSetColor(uint16_t color) {
  if (currentForm == ConsoleForm::kPlain || currentVoice != ConsoleVoice::kAll) return;
  int foreground = color == 14 ? 33 : color == 11 ? 36 : 37;
  consolePrint("\033[0;40;%dm", foreground);
  colorSet = 1;
}

void consoleClearScreen() {
  if (currentForm == ConsoleForm::kPlain) return;
  consolePrint("\033[2J");
}

void consoleEnd() {
  if (colorSet) {
    colorSet = 0;
    bufferStandardError();
    consoleSink().write(RESET_COLOR);
  }
  consoleSink().flush();
}

void consoleResetColorNow() {
  if (!colorSet) return;
  colorSet = 0;
  ssize_t ignored = ::write(STDERR_FILENO, RESET_COLOR, sizeof(RESET_COLOR) - 1);
  (void)ignored;
}

}  // namespace arvelt
