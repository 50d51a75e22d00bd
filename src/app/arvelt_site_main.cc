// The entry point of arvelt-site: the web site of a node's areas, written
// whole into OUTDIR from the node's area list.

#include <cstdio>
#include <cstring>

#include "app/out_of_memory.h"
#include "app/site_run.h"
#include "common/flavor.h"
#include "console/console.h"
#include "settings/banner.h"
#include "settings/run_settings.h"

namespace {

constexpr const char* USAGE =
    "Usage: arvelt-site OUTDIR LIST [KEYWORDS...]\n"
    "\n"
    "Writes the web site of every area of LIST (the tosser's configuration,\n"
    "an areas.bbs or an area list of arvelt2) into OUTDIR: index.html and\n"
    "index.json over the node, and for each area its page, its JSON document\n"
    "and its text report. OUTDIR is a symbolic link to the current version,\n"
    "replaced in one step. The keywords of arvelt2 apply to every area.\n"
    "\n"
    "Exit status: 0 written; 1 written, an area could not be read; 2 not\n"
    "written (the old site stays as it was).\n";

}  // namespace

int main(int argc, char** argv) {
  arvelt::setProgramFlavor(arvelt::FLAVOR_ARVELT2);
  arvelt::installOutOfMemoryHandler();
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "/?") == 0)) {
    std::fputs(USAGE, stdout);
    return arvelt::SITE_WRITTEN;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("arvelt-site %.*s\n", static_cast<int>(arvelt::versionNumber().size()),
                arvelt::versionNumber().data());
    return arvelt::SITE_WRITTEN;
  }
  if (argc < 3) {
    std::fputs(USAGE, stderr);
    return arvelt::SITE_NOT_WRITTEN;
  }
  // The keywords' echo lines are not for a nightly job; their errors are.
  arvelt::chooseConsoleForm();
  arvelt::setConsoleVoice(arvelt::ConsoleVoice::kErrorsOnly);
  arvelt::RunSettings settings;
  bool keywordsGood = true;
  for (int i = 3; i < argc; ++i)
    keywordsGood = arvelt::applyKeyword(settings, argv[i]) && keywordsGood;
  arvelt::consoleEnd();
  if (!keywordsGood) return arvelt::SITE_NOT_WRITTEN;
  // The areas are read on several threads: nothing of theirs goes to the
  // console, which is one.
  arvelt::setConsoleVoice(arvelt::ConsoleVoice::kNothing);
  return arvelt::writeSite(argv[1], argv[2], settings);
}
