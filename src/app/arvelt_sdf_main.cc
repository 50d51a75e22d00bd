// The entry point of arvelt-sdf, the writer of the stat data file: adds the
// messages of packets as they arrive, imports existing areas and purges old
// records. Exit status 0 when everything was done, 1 when some input
// failed, 2 for a usage error.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bases/base_catalogue.h"
#include "bases/packet_base.h"
#include "common/dates.h"
#include "sdf/bundle_reader.h"
#include "sdf/dupe_index.h"
#include "sdf/purge.h"
#include "sdf/stat_data_file.h"
#include "sdf/stat_data_writer.h"
#include "settings/banner.h"
#include "settings/command_line.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_INPUT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
// How far back add looks for a message it has added before.
constexpr int DEFAULT_DUPE_DAYS = 60;

const char USAGE[] =
    "usage: arvelt-sdf add [--mtime] [--dupe-days N] [--] FILE PACKET|BUNDLE...\n"
    "       arvelt-sdf import [--] FILE --tag TAG BASEWORD PATH...\n"
    "       arvelt-sdf purge [--] FILE --before YYYY-MM-DD\n"
    "       arvelt-sdf --help | --version\n"
    "BASEWORD is fido, squish, jam or hudson N (a board number, 1 to 255), as for arvelt2.\n";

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

std::string counted(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The words of one command split into its options and the rest: |valued|
// options take the next word as their value, |flags| take none. A word
// that starts with '-' and is neither is a usage error, unless it comes
// behind "--", which ends the options.
struct ParsedWords {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;

  const std::string* option(const std::string& name) const {
    const std::string* found = nullptr;
    for (const auto& [key, value] : options) {
      if (key == name) found = &value;
    }
    return found;
  }
};

ParsedWords parseWords(const std::vector<std::string>& words,
                       std::initializer_list<const char*> valued,
                       std::initializer_list<const char*> flags) {
  ParsedWords parsed;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
      parsed.positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    bool known = false;
    for (const char* name : flags) {
      if (word == name) {
        parsed.options.emplace_back(word, "");
        known = true;
      }
    }
    for (const char* name : valued) {
      if (word != name) continue;
      if (at + 1 == words.size()) {
        parsed.error = word + " needs a value";
        return parsed;
      }
      parsed.options.emplace_back(word, words[++at]);
      known = true;
    }
    if (!known) {
      parsed.error = "unknown option " + word;
      return parsed;
    }
  }
  return parsed;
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

// Whether an input can be read at all: a regular file, not the stat data
// file itself. Says why not, naming the file. |bundle| tells whether it is
// a ZIP bundle of packets rather than a packet.
bool inputReadable(const std::string& path, const arvelt::StatDataFile& file, bool& bundle) {
  int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  std::string why;
  if (handle < 0) {
    why = std::string("cannot be opened: ") + std::strerror(errno);
  } else if (fstat(handle, &info) != 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "not a regular file";
  } else if (info.st_dev == file.device() && info.st_ino == file.inode()) {
    why = "is the stat data file itself";
  } else {
    unsigned char header[4];
    ssize_t got = pread(handle, header, sizeof(header), 0);
    bundle = got > 0 && arvelt::looksLikeBundle(header, static_cast<int>(got));
  }
  if (handle >= 0) ::close(handle);
  if (why.empty()) return true;
  say(path + ": " + why + "; nothing added to " + file.path());
  return false;
}

// Appends one input and says how it went; false when it failed.
bool appendInput(arvelt::StatDataFile& file, arvelt::MessageBase& base, const std::string& name,
                 const arvelt::AppendOptions& options) {
  errno = 0;
  if (base.open() == -1) {
    std::string why = base.damage();
    if (why.empty()) {
      why = std::string("cannot be opened") + (errno != 0 ? ": " : "") +
            (errno != 0 ? std::strerror(errno) : "");
    }
    say(name + ": " + why + "; nothing added to " + file.path());
    return false;
  }
  arvelt::AppendResult result = arvelt::appendMessages(file, base, options);
  base.close();
  if (!result.added) {
    say(name + ": " + result.failure + "; nothing added to " + file.path());
    return false;
  }
  std::string left;
  if (result.duplicates > 0) {
    left = ", " + counted(result.duplicates, "duplicate", "duplicates") + " left out";
  }
  say(name + ": " + counted(result.records, "record", "records") + " added to " + file.path() +
      left);
  return true;
}

// Adds every packet of a bundle, each all or nothing; false when one
// failed or the bundle could not be read to its end.
bool appendBundle(arvelt::StatDataFile& file, const std::string& path,
                  const arvelt::AppendOptions& options) {
  arvelt::BundleReader bundle;
  if (!bundle.open(path)) {
    say(path + ": " + bundle.error() + "; nothing added to " + file.path());
    return false;
  }
  bool allAdded = true;
  std::string name;
  std::string packetPath;
  int packets = 0;
  while (bundle.next(name, packetPath)) {
    ++packets;
    arvelt::PacketBase base(packetPath);
    allAdded &= appendInput(file, base, path + ": " + name, options);
  }
  if (!bundle.error().empty()) {
    say(path + ": " + bundle.error() + "; nothing more added from it to " + file.path());
    return false;
  }
  if (packets == 0) say(path + ": a bundle without packets");
  return allAdded;
}

bool openFile(arvelt::StatDataFile& file, const std::string& path, bool create = true) {
  std::string error;
  if (file.open(path, say, error, create)) return true;
  say(error);
  return false;
}

// Whether the stat data file |path| names is one of |inputs| (any that
// exist), which it must never be: says so.
bool isAnInput(const std::string& path, const std::vector<std::string>& inputs) {
  struct stat target;
  if (stat(path.c_str(), &target) != 0) return false;
  for (const std::string& input : inputs) {
    struct stat info;
    if (stat(input.c_str(), &info) == 0 && info.st_dev == target.st_dev &&
        info.st_ino == target.st_ino) {
      say(path + ": is also an input (" + input + "); nothing added");
      return true;
    }
  }
  return false;
}

// The days a duplicate is looked for: 0 to 36500 in decimal digits, else -1.
int dupeDaysOf(const std::string& word) {
  if (word.empty() || word.size() > 5) return -1;
  int days = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    days = days * 10 + (c - '0');
  }
  return days <= 36500 ? days : -1;
}

int add(const std::vector<std::string>& arguments) {
  ParsedWords words = parseWords(arguments, {"--dupe-days"}, {"--mtime"});
  if (!words.error.empty()) return usage(words.error);
  if (words.positional.size() < 2) return usage("add needs a FILE and at least one PACKET");
  bool fromMtime = words.option("--mtime") != nullptr;
  int dupeDays = DEFAULT_DUPE_DAYS;
  if (const std::string* days = words.option("--dupe-days")) {
    dupeDays = dupeDaysOf(*days);
    if (dupeDays < 0) return usage("not a number of days (0 to 36500): " + *days);
  }
  std::string path = words.positional[0];
  std::vector<std::string> packets(words.positional.begin() + 1, words.positional.end());
  if (isAnInput(path, packets)) return EXIT_INPUT_FAILED;
  arvelt::StatDataFile file;
  std::string error;
  if (!file.open(path, say, error, true, dupeDays > 0)) {
    say(error);
    return EXIT_INPUT_FAILED;
  }
  arvelt::AppendOptions options;
  options.receivedSeconds = arvelt::currentSeconds();
  arvelt::DupeIndex dupes;
  if (dupeDays > 0) {
    int64_t since = static_cast<int64_t>(options.receivedSeconds) - int64_t{dupeDays} * 86400;
    // Packets of echomail hold a message for every few hundred bytes: the
    // index is sized for them once, not grown on the way.
    constexpr uint64_t BYTES_PER_MESSAGE = 512;
    constexpr uint64_t MESSAGES_EXPECTED_MAX = uint64_t{1} << 20;
    uint64_t inputBytes = 0;
    for (const std::string& packet : packets) {
      struct stat info;
      if (stat(packet.c_str(), &info) == 0 && S_ISREG(info.st_mode)) inputBytes += info.st_size;
    }
    dupes.expect(std::min(inputBytes / BYTES_PER_MESSAGE, MESSAGES_EXPECTED_MAX));
    if (!dupes.load(file, since > 0 ? static_cast<uint32_t>(since) : 0, say, error)) {
      say(error);
      return EXIT_INPUT_FAILED;
    }
    options.dupes = &dupes;
  }
  bool allAdded = true;
  for (const std::string& packet : packets) {
    bool bundle = false;
    if (!inputReadable(packet, file, bundle)) {
      allAdded = false;
      continue;
    }
    if (fromMtime && !modificationSeconds(packet, options.receivedSeconds)) {
      say(packet + ": cannot be opened: " + std::strerror(errno) + "; nothing added to " +
          file.path());
      allAdded = false;
      continue;
    }
    if (bundle) {
      allAdded &= appendBundle(file, packet, options);
      continue;
    }
    arvelt::PacketBase base(packet);
    allAdded &= appendInput(file, base, packet, options);
  }
  return allAdded ? EXIT_DONE : EXIT_INPUT_FAILED;
}

// The kind of an import's base word: a base of its own, whose files the
// import reads and whose texts are measured into the records; nullptr for
// any other word (the stat data file, a node's area list).
const arvelt::BaseKind* importedKindOf(const std::string& word) {
  const arvelt::BaseKind* kind = arvelt::baseKindOfWord(word.c_str());
  bool imported = kind != nullptr && kind->stores.texts && kind->existingFiles != nullptr;
  return imported ? kind : nullptr;
}

int import(const std::vector<std::string>& arguments) {
  ParsedWords words = parseWords(arguments, {"--tag"}, {});
  if (!words.error.empty()) return usage(words.error);
  const std::string* tag = words.option("--tag");
  if (tag == nullptr || words.positional.size() < 3) {
    return usage("import needs FILE --tag TAG BASEWORD PATH");
  }
  std::string path = words.positional[0];
  arvelt::AppendOptions options;
  options.areaTag = *tag;
  options.arrivalFromBase = true;
  if (options.areaTag.empty()) return usage("the area tag must not be empty");
  if (options.areaTag.size() > arvelt::AREA_TAG_LENGTH) {
    return usage("the area tag has more than 80 characters");
  }
  // Base words and the paths behind them; a base word holds until the next,
  // and each needs a path of its own.
  std::vector<arvelt::BaseSelection> areas;
  arvelt::BaseSelection selection;
  bool wordHasPath = true;
  for (std::size_t at = 1; at < words.positional.size(); ++at) {
    const std::string& word = words.positional[at];
    const arvelt::BaseKind* kind = importedKindOf(word);
    if (kind != nullptr) {
      if (!wordHasPath) return usage("a BASEWORD needs a PATH behind it");
      selection.baseType = kind->letter;
      wordHasPath = false;
      if (kind->takesBoardNumber) {
        std::string needsBoard = std::string(kind->word) + " needs a board number";
        if (++at == words.positional.size()) return usage(needsBoard);
        selection.boardNumber = arvelt::hudsonBoardOf(words.positional[at]);
        if (selection.boardNumber == 0) {
          return usage("not a Hudson board number (1 to 255): " + words.positional[at]);
        }
      }
      continue;
    }
    if (selection.baseType == 0) return usage("a BASEWORD must come before " + word);
    selection.basePath = word;
    wordHasPath = true;
    areas.push_back(selection);
  }
  if (areas.empty() || !wordHasPath) return usage("a BASEWORD needs a PATH behind it");

  for (const arvelt::BaseSelection& area : areas) {
    if (isAnInput(path, arvelt::baseKindOf(area)->existingFiles(area.basePath)))
      return EXIT_INPUT_FAILED;
  }
  arvelt::StatDataFile file;
  if (!openFile(file, path)) return EXIT_INPUT_FAILED;
  bool allAdded = true;
  for (const arvelt::BaseSelection& area : areas) {
    // Some readers take missing files for an empty area, which an import
    // would report as done.
    if (!arvelt::areaFilesPresent(area)) {
      say(area.basePath + ": cannot be opened: " + std::strerror(errno) + "; nothing added to " +
          file.path());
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
  ParsedWords words = parseWords(arguments, {"--before"}, {});
  if (!words.error.empty()) return usage(words.error);
  const std::string* before = words.option("--before");
  if (before == nullptr || words.positional.size() != 1) {
    return usage("purge needs FILE --before YYYY-MM-DD");
  }
  uint32_t firstKept = 0;
  if (!parseDay(*before, firstKept)) {
    return usage("not a day of 1970 to 2086 in the form YYYY-MM-DD: " + *before);
  }
  arvelt::StatDataFile file;
  if (!openFile(file, words.positional[0], false)) return EXIT_INPUT_FAILED;
  arvelt::PurgeResult result = arvelt::purgeBefore(file, firstKept);
  if (!result.done) {
    say(result.failure + "; " + file.path() + " is unchanged");
    return EXIT_INPUT_FAILED;
  }
  std::string error;
  if (!arvelt::trimDupeIndex(file, firstKept, error)) {
    say(error);
    return EXIT_INPUT_FAILED;
  }
  say(file.path() + ": " + counted(result.kept, "record", "records") + " kept, " +
      std::to_string(result.dropped) + " dropped");
  return EXIT_DONE;
}

// Descriptors 0 to 2 that were closed at the start are opened on
// /dev/null: else the first file opened would take one of their numbers,
// and the notices said on standard error would land in it.
void openMissingStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened != descriptor) {
      // Not the lowest free number after all: nothing safe is left to do.
      std::_Exit(EXIT_INPUT_FAILED);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  openMissingStandardDescriptors();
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
  if (command == "--version") {
    std::printf("arvelt-sdf %s\n", arvelt::VERSION_TEXT + std::strlen(" ver."));
    return EXIT_DONE;
  }
  return usage("unknown command " + command);
}
