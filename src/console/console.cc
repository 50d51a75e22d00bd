#include "console/console.h"

#include <cstdarg>

#include "console/text_sink.h"

namespace arvelt {

int consolePrint(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  int length = consoleSink().printArgs(format, args);
  va_end(args);
  // The console is a terminal line that must show at once, also before a
  // long walk over the area.
  consoleSink().flush();
  return length;
}

void consoleSetColor(uint16_t color) {
  int foreground = color == 14 ? 33 : color == 11 ? 36 : 37;
  consolePrint("\033[0;40;%dm", foreground);
}

void consoleClearScreen() { consolePrint("\033[2J"); }

}  // namespace arvelt
