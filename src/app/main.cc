// The entry point of arvelt2, arvelt386 and arvelt: banner, command line,
// one run. Which program this is comes from the build's flavour definition.

#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/out_of_memory.h"
#include "app/run_driver.h"
#include "common/flavor.h"
#include "common/text_sink.h"
#include "console/console.h"
#include "console/terminal.h"
#include "settings/banner.h"
#include "settings/command_line.h"
#include "settings/help_text.h"
#include "settings/run_settings.h"

namespace {

#if defined(ARVELT_FLAVOR_DOS16)
constexpr const arvelt::ProgramFlavor& FLAVOR = arvelt::FLAVOR_ARVELT;
#elif defined(ARVELT_FLAVOR_386)
constexpr const arvelt::ProgramFlavor& FLAVOR = arvelt::FLAVOR_ARVELT386;
#else
constexpr const arvelt::ProgramFlavor& FLAVOR = arvelt::FLAVOR_ARVELT2;
#endif

// The banner is printed before any keyword is read, so the command line
// is searched ahead for a Utf8 keyword (the last one counts) to convert the
// banner as well. @-files are not opened for this; their Utf8 keywords take
// effect when they are read.
void applyUtf8LookAhead(int argc, char** argv) {
  int codepage = 0;
  for (int i = 1; i < argc; ++i) {
    int requested = arvelt::utf8KeywordCodepage(argv[i]);
    if (requested >= 0) codepage = requested;
  }
  arvelt::consoleSink().setCodepage(codepage);
}

// The records of a run grow in steps, and the sorting phase takes large
// buffers and gives them back. Kept in the heap, not mapped and unmapped
// each, and not handed back to the system, their pages are faulted in once
// rather than again at every step.
void keepFreedMemory() {
#if defined(__GLIBC__)
  constexpr int LIMIT = 64 << 20;
  mallopt(M_MMAP_THRESHOLD, LIMIT);
  mallopt(M_TRIM_THRESHOLD, LIMIT);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedMemory();
  arvelt::setProgramFlavor(FLAVOR);
  arvelt::installOutOfMemoryHandler();
  static char reportBuffer[1 << 16];
  std::setvbuf(stdout, reportBuffer, _IOFBF, sizeof(reportBuffer));

  // Only as the first argument, and with no banner: elsewhere they are
  // tokens like any other, reported as ignored.
  bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
  if (help || (argc > 1 && std::strcmp(argv[1], "--version") == 0)) {
    if (help) {
      arvelt::printHelp(arvelt::reportSink());
    } else {
      arvelt::printVersion(arvelt::reportSink());
    }
    arvelt::reportSink().flush();
    return arvelt::EXIT_RUN_DONE;
  }

  // The console's form is settled before anything is said; Quiet is read
  // ahead, in silence, so that it holds from the banner on.
  arvelt::chooseConsoleForm();
  if (arvelt::consoleForm() == arvelt::ConsoleForm::kTerminal) arvelt::restoreTerminalOnSignals();
  bool quiet = arvelt::commandLineEndsQuiet(argc, argv);
  applyUtf8LookAhead(argc, argv);
  if (quiet) arvelt::setConsoleVoice(arvelt::ConsoleVoice::kErrorsOnly);
  arvelt::printBanner();
  arvelt::RunSettings settings;
  arvelt::BaseSelection selection;
  int status;
  if (!arvelt::parseCommandLine(argc, argv, settings, selection) || selection.baseType == 0) {
    arvelt::printUsage();
    status = arvelt::EXIT_USAGE;
  } else {
    status = arvelt::runStatistics(selection, settings);
  }
  arvelt::consoleEnd();
  return status;
}
