#include "app/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <new>

#include "app/run_driver.h"
#include "console/console.h"
#include "console/terminal.h"

namespace arvelt {

void outOfMemory() {
  endKeyboardPolling();
  // What the console holds back goes first; its buffer is there already.
  std::fflush(stderr);
  // Written straight to the descriptors: nothing may need memory now.
  static const char consoleText[] = "\nOut of memory.\n";
  static const char reportText[] = "ABNORMAL TERMINATION\r\n";
  ssize_t ignored = ::write(STDERR_FILENO, consoleText, sizeof(consoleText) - 1);
  ignored = ::write(STDOUT_FILENO, reportText, sizeof(reportText) - 1);
  (void)ignored;
  consoleResetColorNow();
  _exit(EXIT_OUT_OF_MEMORY);
}

void installOutOfMemoryHandler() { std::set_new_handler(outOfMemory); }

}  // namespace arvelt
