// The entry point of arvelt-sdf, the writer of the stat data file: adds the
// messages of packets as they arrive, imports existing areas and purges old
// records. Exit status 0 when everything was done, 1 when some input
// failed, 2 for a usage error.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bases/base_catalogue.h"
#include "bases/packet_base.h"
#include "common/dates.h"
#include "sdf/purge.h"
#include "sdf/stat_data_file.h"
#include "sdf/stat_data_writer.h"
#include "settings/command_line.h"
#include "settings/decimal.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_INPUT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

const char USAGE[] =
    "usage: arvelt-sdf add [--mtime] FILE PACKET...\n"
    "       arvelt-sdf import FILE --tag TAG BASEWORD PATH...\n"
    "       arvelt-sdf purge FILE --before YYYY-MM-DD\n"
    "BASEWORD is fido, squish, jam or hudson N (a board number), as for arvelt2.\n";

int usage(const std::string& why) {
  std::fprintf(stderr, "arvelt-sdf: %s\n%s", why.c_str(), USAGE);
  return EXIT_USAGE;
}

// A path or tag as typed, with control bytes shown as '?': nothing of the
// command line reaches the terminal as a sequence.
std::string shown(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return out;
}

void say(const std::string& line) {
  std::string text = "arvelt-sdf: " + shown(line) + "\n";
  std::fputs(text.c_str(), stderr);
}

// The wall-clock seconds of a file's modification time, as the clock
// gives the time of the run.
bool modificationSeconds(const std::string& path, uint32_t& seconds) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  std::tm local;
  localtime_r(&info.st_mtime, &local);
  local.tm_isdst = 0;
  seconds = arvelt::timeToSeconds(local);
  return seconds != arvelt::INVALID_SECONDS;
}

// Appends one input and says how it went; false when it failed.
bool appendInput(arvelt::StatDataFile& file, arvelt::MessageBase& base, const std::string& name,
                 const arvelt::AppendOptions& options) {
  if (base.open() == -1) {
    std::string why = base.damage();
    say(name + ": " + (why.empty() ? "cannot be opened" : why) + "; nothing added to " +
        file.path());
    return false;
  }
  arvelt::AppendResult result = arvelt::appendMessages(file, base, options);
  base.close();
  if (!result.added) {
    say(name + ": " + result.failure + "; nothing added to " + file.path());
    return false;
  }
  say(name + ": " + std::to_string(result.records) + " records added to " + file.path());
  return true;
}

bool openFile(arvelt::StatDataFile& file, const std::string& path, bool create = true) {
  std::string error;
  if (file.open(path, say, error, create)) return true;
  say(error);
  return false;
}

int add(const std::vector<std::string>& arguments) {
  std::size_t at = 0;
  bool fromMtime = false;
  if (at < arguments.size() && arguments[at] == "--mtime") {
    fromMtime = true;
    ++at;
  }
  if (arguments.size() - at < 2) return usage("add needs a FILE and at least one PACKET");
  std::string path = arguments[at++];
  arvelt::StatDataFile file;
  if (!openFile(file, path)) return EXIT_INPUT_FAILED;
  arvelt::AppendOptions options;
  options.receivedSeconds = arvelt::currentSeconds();
  bool allAdded = true;
  for (; at < arguments.size(); ++at) {
    const std::string& packet = arguments[at];
    if (fromMtime && !modificationSeconds(packet, options.receivedSeconds)) {
      say(packet + ": cannot be opened; nothing added to " + file.path());
      allAdded = false;
      continue;
    }
    arvelt::PacketBase base(packet);
    allAdded &= appendInput(file, base, packet, options);
  }
  return allAdded ? EXIT_DONE : EXIT_INPUT_FAILED;
}

// The kind of an import's base word: a kind whose texts are measured into
// the records; nullptr for any other word.
const arvelt::BaseKind* importedKindOf(const std::string& word) {
  const arvelt::BaseKind* kind = arvelt::baseKindOfWord(word.c_str());
  return kind != nullptr && kind->stores.texts ? kind : nullptr;
}

// Whether the header file of an area whose reader takes missing files for
// an empty area is there; the other readers' open() tells for themselves.
bool areaFilesExist(const arvelt::BaseSelection& area) {
  const arvelt::BaseKind* kind = arvelt::baseKindOf(area);
  if (kind->headerFile == nullptr) return true;
  return access(kind->headerFile(area.basePath).c_str(), R_OK) == 0;
}

int import(const std::vector<std::string>& arguments) {
  if (arguments.size() < 5 || arguments[1] != "--tag") {
    return usage("import needs FILE --tag TAG BASEWORD PATH");
  }
  std::string path = arguments[0];
  arvelt::AppendOptions options;
  options.areaTag = arguments[2];
  options.arrivalFromBase = true;
  if (options.areaTag.empty()) return usage("the area tag must not be empty");
  if (options.areaTag.size() > arvelt::AREA_TAG_LENGTH) {
    return usage("the area tag has more than 80 characters");
  }
  // Base words and the paths behind them; a base word holds until the next.
  std::vector<arvelt::BaseSelection> areas;
  arvelt::BaseSelection selection;
  for (std::size_t at = 3; at < arguments.size(); ++at) {
    const arvelt::BaseKind* kind = importedKindOf(arguments[at]);
    if (kind != nullptr) {
      selection.baseType = kind->letter;
      if (kind->takesBoardNumber) {
        std::string needsBoard = std::string(kind->word) + " needs a board number";
        if (++at == arguments.size()) return usage(needsBoard);
        selection.boardNumber = arvelt::readAtoi(arguments[at].c_str());
        if (selection.boardNumber == 0) return usage(needsBoard);
      }
      continue;
    }
    if (selection.baseType == 0) return usage("a BASEWORD must come before " + arguments[at]);
    selection.basePath = arguments[at];
    areas.push_back(selection);
  }
  if (areas.empty()) return usage("import needs a PATH behind the BASEWORD");

  arvelt::StatDataFile file;
  if (!openFile(file, path)) return EXIT_INPUT_FAILED;
  bool allAdded = true;
  for (const arvelt::BaseSelection& area : areas) {
    // Some readers take missing files for an empty area, which an import
    // would report as done.
    if (!areaFilesExist(area)) {
      say(area.basePath + ": cannot be opened; nothing added to " + file.path());
      allAdded = false;
      continue;
    }
    std::unique_ptr<arvelt::MessageBase> base = arvelt::createBase(area);
    allAdded &= appendInput(file, *base, area.basePath, options);
  }
  return allAdded ? EXIT_DONE : EXIT_INPUT_FAILED;
}

// YYYY-MM-DD as the seconds of that day's start; false for another text or
// a day the file cannot hold.
bool parseDay(const std::string& text, uint32_t& seconds) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::tm day = {};
  day.tm_year = std::stoi(text.substr(0, 4)) - 1900;
  day.tm_mon = std::stoi(text.substr(5, 2)) - 1;
  day.tm_mday = std::stoi(text.substr(8, 2));
  if (day.tm_mon < 0 || day.tm_mon > 11 || day.tm_mday < 1 || day.tm_mday > 31) return false;
  std::tm checked = day;
  seconds = arvelt::normalizeTime(checked);
  // 31 April and the like would carry into the next month.
  return seconds != arvelt::INVALID_SECONDS && checked.tm_mday == day.tm_mday;
}

int purge(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3 || arguments[1] != "--before") {
    return usage("purge needs FILE --before YYYY-MM-DD");
  }
  uint32_t firstKept = 0;
  if (!parseDay(arguments[2], firstKept)) {
    return usage("not a day of 1970 to 2086 in the form YYYY-MM-DD: " + arguments[2]);
  }
  arvelt::StatDataFile file;
  if (!openFile(file, arguments[0], false)) return EXIT_INPUT_FAILED;
  arvelt::PurgeResult result = arvelt::purgeBefore(file, firstKept);
  if (!result.done) {
    say(result.failure + "; " + file.path() + " is unchanged");
    return EXIT_INPUT_FAILED;
  }
  say(file.path() + ": " + std::to_string(result.kept) + " records kept, " +
      std::to_string(result.dropped) + " dropped");
  return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write fails and the input is rolled back,
  // instead of the signal ending the run halfway.
  signal(SIGXFSZ, SIG_IGN);
  if (argc < 2) return usage("no command");
  std::string command = argv[1];
  std::vector<std::string> arguments(argv + 2, argv + argc);
  if (command == "add") return add(arguments);
  if (command == "import") return import(arguments);
  if (command == "purge") return purge(arguments);
  if (command == "--help" || command == "-h") {
    std::fputs(USAGE, stdout);
    return EXIT_DONE;
  }
  return usage("unknown command " + command);
}
