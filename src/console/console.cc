#include "console/console.h"

#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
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

}  // namespace

int consolePrint(const char* format, ...) {
  bufferStandardError();
  std::va_list args;
  va_start(args, format);
  int length = consoleSink().printArgs(format, args);
  va_end(args);
  flushWritten(std::strchr(format, '\n') != nullptr);
  return length;
}

void consoleWrite(std::string_view text) {
  bufferStandardError();
  consoleSink().write(text);
  flushWritten(false);
}

void consoleSetColor(uint16_t color) {
  int foreground = color == 14 ? 33 : color == 11 ? 36 : 37;
  consolePrint("\033[0;40;%dm", foreground);
}

void consoleClearScreen() { consolePrint("\033[2J"); }

}  // namespace arvelt
