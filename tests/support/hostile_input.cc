#include "support/hostile_input.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/run_driver.h"
#include "bases/base_catalogue.h"
#include "bases/packet_base.h"
#include "bases/stat_data_base.h"
#include "common/flavor.h"
#include "measure/text_measure.h"
#include "sdf/bundle_reader.h"
#include "sdf/stat_data_file.h"
#include "sdf/stat_data_writer.h"
#include "settings/area_list.h"
#include "settings/command_line.h"
#include "settings/period.h"
#include "settings/run_settings.h"
#include "support/bundle_writer.h"
#include "support/hostile_areas.h"
#include "support/output_capture.h"
#include "support/packet_writer.h"
#include "support/stat_data_writer.h"

namespace arvelt::testing {

namespace {

constexpr int FIDO_FILES = 6;
constexpr int MAX_ARGUMENTS = 64;

// Needs four readable bytes, which splitFuzzInput() checks first. Each byte is widened before its
// shift, since a byte of 0x80 or more moved up 24 places would not fit a signed int.
uint32_t load32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void put32(std::string& out, uint32_t value) {
  // The shift binds tighter than the mask, so pass i takes byte i: 0x01020304 is stored as 04 03
  // 02 01, the order load32() reads.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

AreaFormat formatOf(FuzzTarget target) {
  switch (target) {
    case FuzzTarget::FIDO:
      return AreaFormat::FIDO;
    case FuzzTarget::HUDSON:
      return AreaFormat::HUDSON;
    case FuzzTarget::JAM:
      return AreaFormat::JAM;
    case FuzzTarget::SQUISH:
      return AreaFormat::SQUISH;
    // The at-file, period and packet targets would land here too, so callers must deal with those
    // before asking for a format.
    default:
      return AreaFormat::STAT_DATA;
  }
}

// The report promises no escape sequences: no byte below 0x20 but the line
// feed, and no 0x7F.
std::string reportFault(const std::string& report) {
  for (std::size_t i = 0; i < report.size(); ++i) {
    // The cast matters where char is signed: CP437 letters from 0x80 up would be negative there
    // and count as control bytes.
    uint8_t byte = static_cast<uint8_t>(report[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
      return "control byte " + std::to_string(byte) + " at " + std::to_string(i) + " of the report";
    }
  }
  return "";
}

// Nothing of a base reaches the console: its only escape sequences are
// its own colours ("\033[0;40;3Nm") and the clearing of the screen.
std::string consoleFault(const std::string& console) {
  for (std::size_t at = console.find('\033'); at != std::string::npos;
       at = console.find('\033', at + 1)) {
    // An escape as the last byte leaves at + 1 equal to the size, which compare() accepts; it then
    // compares an empty rest and reports a fault.
    if (console.compare(at + 1, 7, "[0;40;3") != 0 && console.compare(at + 1, 3, "[2J") != 0) {
      return "escape sequence on the console at " + std::to_string(at);
    }
  }
  return "";
}

// The area's files as the input's parts give them, in the valid area's
// names, so that the readers find them.
AreaImage imageFromParts(FuzzTarget target, const FuzzParts& input) {
  // The area is asked for with no messages, for its names and layout; the bytes come from the
  // input.
  AreaImage area = validArea(formatOf(target), 0);
  if (target == FuzzTarget::FIDO) {
    // The count wraps within 1 to 6: option 0 gives one file, 5 gives six, 6 gives one again.
    // NAMES needs an entry for each of the FIDO_FILES parts.
    int files = 1 + input.options[1] % FIDO_FILES;
    static const char* const NAMES[] = {"1.MSG", "2.msg", "10.MSG", "3.Msg", "x.MSG", "4.MSG"};
    for (int i = 0; i < files; ++i) {
      area.files.push_back({NAMES[i], input.parts[static_cast<std::size_t>(i)]});
    }
    return area;
  }
  if (target == FuzzTarget::HUDSON) area.board = 1 + input.options[1] % 3;
  // Relies on fuzzPartCount() giving at least as many parts as the area has files.
  for (std::size_t i = 0; i < area.files.size(); ++i) area.files[i].bytes = input.parts[i];
  return area;
}

BaseSelection selectionOf(const AreaImage& area, const std::string& directory) {
  std::vector<std::string> arguments = areaArguments(area, directory);
  BaseSelection selection;
  // Indexed by the value of AreaFormat, so the letters must stay in the order of that enum: FIDO
  // is 0 and takes 'O', STAT_DATA is 4 and takes 'S'.
  static const char LETTERS[] = {'O', 'Q', 'J', 'M', 'S'};
  selection.baseType = LETTERS[static_cast<int>(area.format)];
  selection.basePath = arguments.back();
  if (area.format == AreaFormat::HUDSON) selection.boardNumber = area.board;
  return selection;
}

std::string runAreaInput(FuzzTarget target, const FuzzParts& input, const std::string& directory) {
  AreaImage area = imageFromParts(target, input);
  writeArea(area, directory);
  int size = 1 + input.options[0] % 80;
  std::unique_ptr<MessageBase> reader = areaReader(area, directory);
  std::unique_ptr<MessageBase> twin = areaReader(area, directory);
  WalkCounts counts =
      walkBase(*reader, size, messageLimit(area), callsPerMessageLimit(area), twin.get());
  reader.reset();
  twin.reset();
  if (!counts.fault.empty()) return counts.fault;

  // The whole run over the same files, every report section on.
  RunSettings settings;
  settings.sortByQPercent = settings.subjesByName = settings.subjesByTotal = true;
  settings.byRecTime = true;
  // The origin tables and a count string each for all but a part of the
  // inputs: with either, the text measure goes line by line; without
  // both, it takes most blocks of a text whole.
  if ((input.options[1] & 0x10) == 0) {
    settings.sortByNet = settings.sortByNode = settings.programs = true;
    settings.sortByQuoters = settings.sortByOriginal = true;
  }
  if ((input.options[1] & 0x20) == 0) settings.countText = "e";
  if (input.options[0] & 0x80) settings.topByFrom = settings.topSubjesByTotal = 2;
  setProgramFlavor(input.options[1] & 0x80 ? FLAVOR_ARVELT : FLAVOR_ARVELT2);
  // Read alone, and in shards of a few records on reader threads (with
  // counting threads or without): the same bytes.
  WalkPlan alone;
  WalkPlan shards{1 + input.options[1] % 3, 1 + input.options[0] % 5,
                  (input.options[1] & 0x40) != 0};
  std::string consoleText, reportText;
  {
    OutputCapture capture;
    runStatistics(selectionOf(area, directory), settings, &alone);
    consoleText = capture.consoleText;
    reportText = capture.reportText;
  }
  OutputCapture capture;
  runStatistics(selectionOf(area, directory), settings, &shards);
  setProgramFlavor(FLAVOR_ARVELT2);
  if (capture.reportText != reportText || capture.consoleText != consoleText) {
    return "the walk in shards of " + std::to_string(shards.shardRecords) +
           " records differs from the walk alone";
  }
  std::string fault = reportFault(capture.reportText);
  return fault.empty() ? consoleFault(capture.consoleText) : fault;
}

std::string runAtFileInput(const FuzzParts& input, const std::string& directory) {
  std::string atFile = directory + "/run.cfg";
  AreaImage files;
  files.files = {{"run.cfg", input.parts[0]}};
  writeArea(files, directory);
  // The arguments are the second part cut at its NULs. "@" alone stands for
  // the @-file; any other "@name" names a file in the directory, so that
  // no input can reach a file outside it.
  std::vector<std::string> arguments = {"arvelt2"};
  const std::string& line = input.parts[1];
  bool atFileNamed = false;
  for (std::size_t start = 0; start <= line.size() && arguments.size() < MAX_ARGUMENTS;) {
    std::size_t end = line.find('\0', start);
    if (end == std::string::npos) end = line.size();
    std::string argument = line.substr(start, end - start);
    if (argument == "@") {
      argument = "@" + atFile;
      atFileNamed = true;
    } else if (!argument.empty() && argument[0] == '@') {
      std::string name = argument.substr(1);
      for (char& c : name) {
        if (c == '/') c = '_';
      }
      argument = "@" + directory + "/" + name;
    }
    arguments.push_back(argument);
    start = end + 1;
  }
  if (!atFileNamed) arguments.push_back("@" + atFile);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  RunSettings settings;
  BaseSelection selection;
  OutputCapture capture;
  if (!parseCommandLine(static_cast<int>(arguments.size()), argv.data(), settings, selection)) {
    return "";
  }
  if (selection.baseType != 0 && baseKindOfLetter(selection.baseType) == nullptr) {
    return "base type outside the catalogue of base kinds";
  }
  if (selection.baseType == 'Q' &&
      (selection.boardNumber < HUDSON_FIRST_BOARD || selection.boardNumber > HUDSON_LAST_BOARD)) {
    return "Hudson board outside 1 to 255 accepted";
  }
  return "";
}

// Tries the text twice: directly, where an accepted period must have two convertible bounds, and
// as an "m" keyword, where the setting and its echo must agree. strnlen() keeps the search within
// size, as the data need not contain a NUL.
std::string runPeriodInput(const uint8_t* data, std::size_t size) {
  // The text as a token holds it: up to its first NUL.
  std::string text(reinterpret_cast<const char*>(data),
                   strnlen(reinterpret_cast<const char*>(data), size));
  CalendarSeconds start = 0;
  CalendarSeconds end = 0;
  if (parsePeriod(text.c_str(), start, end) &&
      (start == INVALID_SECONDS || end == INVALID_SECONDS)) {
    return "period accepted with a bound that cannot be converted";
  }
  RunSettings settings;
  OutputCapture capture;
  applyKeyword(settings, ("m" + text).c_str());
  // Comparing the two truths catches both directions at once. Output shorter than six characters
  // compares as unequal, so it counts as no echo.
  if (settings.periodSet != (capture.consoleText.compare(0, 6, "Date: ") == 0)) {
    return "period set without its echo, or echoed without being set";
  }
  return "";
}

// An area list is taken whole or refused: every area it yields has a tag
// with no control character, a path and a base word, and a refused list
// yields none and names each faulty line with the list and its number.
std::string runAreaListInput(const uint8_t* data, std::size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  AreaList list;
  std::string error;
  bool read = parseAreaList("l", content, "d/", list, error);
  if (read != error.empty()) return "an area list read with an error, or refused without one";
  if (!read) {
    if (!list.areas.empty()) return "a refused area list yields areas";
    std::size_t start = 0;
    while (start < error.size()) {
      std::size_t end = error.find('\n', start);
      if (end == std::string::npos) return "an area list error does not end its line";
      if (error.compare(start, 2, "l:") != 0) return "an area list error names no list";
      start = end + 1;
    }
    return "";
  }
  for (const AreaListEntry& area : list.areas) {
    if (area.tag.empty() || area.base.basePath.empty()) return "an area without tag or path";
    for (char c : area.tag) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a tag with a control byte";
    }
    if (baseKindOf(area.base) == nullptr || area.base.baseType == AREA_LIST_LETTER) {
      return "an area of no base kind";
    }
    if (area.line < 1) return "an area without its line";
  }
  return "";
}

// Makes |statPath| a new, empty stat data file open in |file|; the broken
// rule where it cannot be made.
std::string openNewStatData(const std::string& statPath, StatDataFile& file) {
  unlink(statPath.c_str());
  unlink(journalPathOf(statPath).c_str());
  std::string error;
  if (!file.open(
          statPath, [](const std::string&) {}, error))
    return "stat data file: " + error;
  return "";
}

// The records the reader finds in the stat data file |statPath|, or -1
// where it cannot read it.
int64_t recordsIn(const std::string& statPath) {
  StatDataBase readBack(statPath);
  if (readBack.open() != 1) return -1;
  MessageInfo info;
  int64_t records = 0;
  while (readBack.nextMessage(info) == 1) ++records;
  return records;
}

// The packet reader walks the packet as the writer does, and the writer
// takes it all or nothing: its records read back whole when the packet is,
// and the file stays empty when the packet is damaged.
std::string runPacketInput(const FuzzParts& input, const std::string& directory) {
  const std::string& bytes = input.parts[0];
  AreaImage packetFile;
  packetFile.files = {{"in.pkt", bytes}};
  writeArea(packetFile, directory);
  std::string packetPath = directory + "/in.pkt";
  int size = 1 + input.options[0] % 80;
  // A packed message takes at least 38 bytes.
  int64_t messageLimit = static_cast<int64_t>(bytes.size()) / 38 + 1;
  int64_t messages = 0;
  std::string damage;
  {
    PacketBase base(packetPath);
    if (base.open() == 1) {
      MessageInfo info;
      std::vector<char> line(static_cast<std::size_t>(size) + 1);
      while (base.nextMessage(info) == 1) {
        if (++messages > messageLimit) return "more messages than the packet can hold";
        if (info.areaTag[0] == '\0') return "a message without an area tag";
        if (input.options[1] & 1) {
          measureMessageText(base, std::nullopt);
          continue;
        }
        int64_t calls = 0;
        while (base.readTextLine(line.data(), size) >= 0) {
          if (std::strlen(line.data()) > static_cast<std::size_t>(size)) {
            return "a text line longer than asked for";
          }
          if (++calls > static_cast<int64_t>(bytes.size()) + 2) return "a text without an end";
        }
      }
    }
    damage = base.damage();
  }

  std::string statPath = directory + "/stat.sdf";
  StatDataFile file;
  std::string fault = openNewStatData(statPath, file);
  if (!fault.empty()) return fault;
  PacketBase base(packetPath);
  AppendResult result;
  if (base.open() == 1) result = appendMessages(file, base, AppendOptions());
  file.close();
  if (result.added != damage.empty()) return "added a damaged packet, or refused a whole one";
  if (access(journalPathOf(statPath).c_str(), F_OK) == 0) return "a journal left behind";
  int64_t records = recordsIn(statPath);
  if (records < 0) return "the stat data file cannot be read";
  if (records != (result.added ? messages : 0)) {
    return std::to_string(records) + " records read back for " + std::to_string(messages) +
           " messages";
  }
  return "";
}

// The names in |directory|, sorted.
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) names.emplace_back(entry->d_name);
    closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A bundle is read packet by packet in memory: every packet it yields is
// added all or nothing, as a packet alone is (its records read back one per
// message when it is whole, none when it is damaged), no more packets come
// out than the bundle has room for headers, and nothing is unpacked beside
// it on disk.
std::string runBundleInput(const FuzzParts& input, const std::string& directory) {
  const std::string& bytes = input.parts[0];
  AreaImage bundleFile;
  bundleFile.files = {{"in.zip", bytes}};
  writeArea(bundleFile, directory);
  std::string statPath = directory + "/stat.sdf";
  StatDataFile file;
  std::string fault = openNewStatData(statPath, file);
  if (!fault.empty()) return fault;
  std::vector<std::string> namesBefore = namesIn(directory);
  // A ZIP local header takes 30 bytes.
  int64_t packetLimit = static_cast<int64_t>(bytes.size()) / 30 + 1;
  int64_t expected = 0;
  {
    BundleReader bundle;
    if (bundle.open(directory + "/in.zip")) {
      std::string name;
      std::string packetPath;
      int64_t packets = 0;
      while (bundle.next(name, packetPath)) {
        if (++packets > packetLimit) return "more packets than the bundle can hold";
        int64_t messages = 0;
        std::string damage;
        {
          PacketBase base(packetPath);
          MessageInfo info;
          if (base.open() == 1) {
            while (base.nextMessage(info) == 1) ++messages;
          }
          damage = base.damage();
        }
        PacketBase base(packetPath);
        AppendResult result;
        if (base.open() == 1) result = appendMessages(file, base, AppendOptions());
        if (result.added != damage.empty()) {
          return "added a damaged packet of a bundle, or refused a whole one";
        }
        if (result.added) expected += messages;
      }
    }
  }
  file.close();
  if (namesIn(directory) != namesBefore) return "a file left beside the bundle";
  int64_t records = recordsIn(statPath);
  if (records < 0) return "the stat data file cannot be read";
  if (records != expected) {
    return std::to_string(records) + " records read back for " + std::to_string(expected) +
           " messages of whole packets";
  }
  return "";
}

}  // namespace

const char* fuzzTargetName(FuzzTarget target) {
  switch (target) {
    case FuzzTarget::FIDO:
      return "fido";
    case FuzzTarget::HUDSON:
      return "hudson";
    case FuzzTarget::JAM:
      return "jam";
    case FuzzTarget::SQUISH:
      return "squish";
    case FuzzTarget::STAT_DATA:
      return "sdf";
    case FuzzTarget::AT_FILE:
      return "atfile";
    case FuzzTarget::PERIOD:
      return "period";
    case FuzzTarget::PACKET:
      return "packet";
    case FuzzTarget::AREA_LIST:
      return "arealist";
    case FuzzTarget::BUNDLE:
      return "bundle";
  }
  return "?";
}

int fuzzPartCount(FuzzTarget target) {
  switch (target) {
    case FuzzTarget::FIDO:
      return FIDO_FILES;
    case FuzzTarget::HUDSON:
    case FuzzTarget::JAM:
      return 3;
    case FuzzTarget::SQUISH:
    case FuzzTarget::AT_FILE:
      return 2;
    case FuzzTarget::STAT_DATA:
    case FuzzTarget::PERIOD:
    case FuzzTarget::PACKET:
    case FuzzTarget::AREA_LIST:
    case FuzzTarget::BUNDLE:
      return 1;
  }
  return 1;
}

// Returns exactly the asked number of parts, however short the data; missing option bytes stay 0.
// For two parts, 4F 00 03 00 00 00 61 62 63 7A gives options 79 and 0, then "abc" and "z".
FuzzParts splitFuzzInput(const uint8_t* data, std::size_t size, int parts) {
  FuzzParts input;
  std::size_t at = 0;
  for (int i = 0; i < 2 && at < size; ++i) input.options[i] = data[at++];
  for (int i = 0; i < parts; ++i) {
    std::size_t length = size - at;
    if (i + 1 < parts) {
      // Too few bytes are left for a length, so they are dropped and this part and all later ones
      // are empty.
      if (size - at < 4) {
        length = 0;
        at = size;
      } else {
        length = load32(data + at);
        at += 4;
        // Compared with what is left rather than by adding to at, as a sum with a huge length
        // could wrap where size_t has 32 bits.
        if (length > size - at) length = size - at;
      }
    }
    input.parts.emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  return input;
}

std::string joinFuzzInput(uint8_t option0, uint8_t option1, const std::vector<std::string>& parts) {
  std::string input;
  input += static_cast<char>(option0);
  input += static_cast<char>(option1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The last part carries no length because splitting gives it the rest: "ab" and "c" become 02
    // 00 00 00 61 62 63 after the options.
    if (i + 1 < parts.size()) put32(input, static_cast<uint32_t>(parts[i].size()));
    input += parts[i];
  }
  return input;
}

std::string runFuzzInput(FuzzTarget target, const uint8_t* data, std::size_t size,
                         const std::string& directory) {
  if (target == FuzzTarget::PERIOD) return runPeriodInput(data, size);
  if (target == FuzzTarget::AREA_LIST) return runAreaListInput(data, size);
  FuzzParts input = splitFuzzInput(data, size, fuzzPartCount(target));
  if (target == FuzzTarget::AT_FILE) return runAtFileInput(input, directory);
  if (target == FuzzTarget::PACKET) return runPacketInput(input, directory);
  if (target == FuzzTarget::BUNDLE) return runBundleInput(input, directory);
  return runAreaInput(target, input, directory);
}

FuzzTarget fuzzTargetOf(int areaFormat) {
  // Listed in the order of AreaFormat; the argument must be 0 to 4.
  static const FuzzTarget TARGETS[] = {FuzzTarget::FIDO, FuzzTarget::HUDSON, FuzzTarget::JAM,
                                       FuzzTarget::SQUISH, FuzzTarget::STAT_DATA};
  return TARGETS[areaFormat];
}

std::string areaFuzzInput(const AreaImage& area, int lineSize) {
  FuzzTarget target = fuzzTargetOf(static_cast<int>(area.format));
  std::vector<std::string> parts;
  for (const AreaFile& file : area.files) parts.push_back(file.bytes);
  // Fido areas with fewer than six files get empty parts here, and the option byte below keeps
  // those from being written: three files store 2, which reads back as 1 + 2 % 6 = 3.
  parts.resize(static_cast<std::size_t>(fuzzPartCount(target)));
  // For Fido the second option byte gives the number of files (one to six);
  // for Hudson it picks the board (1 to 3).
  uint8_t option1 = static_cast<uint8_t>(area.format == AreaFormat::FIDO ? area.files.size() - 1
                                                                         : area.board - 1);
  // Undoes the "1 +" of the reading side, so 80 is stored as 79.
  return joinFuzzInput(static_cast<uint8_t>(lineSize - 1), option1, parts);
}

std::vector<std::string> fuzzSeeds(FuzzTarget target) {
  std::vector<std::string> seeds;
  if (target == FuzzTarget::PERIOD) {
    for (const char* text :
         {"10", "-1", "1-3", "11-2", "14.3", "1.3-14.3", "1.1.95-31.12.95", "1.1.2024-31.12.2024",
          "29.2.95-1.3.95", "1.3-14", "31.4", " +7", "1.1.-5-1.1.300"}) {
      seeds.push_back(text);
    }
    return seeds;
  }
  if (target == FuzzTarget::AT_FILE) {
    std::string cfg =
        "; a run\r\nsquish c:\\msg\\echo   ; my area\r\n\t SortByFrom:20 SortByTo:5\x1b"
        "NoSubjes\nEchoTag:FIDO.TEST uAlpha_Beta cAny_String m1.1.95-31.12.95 t10\r"
        "@other.cfg Summary- SortByQPercent:x h 67 m:\\hmb\n" +
        std::string(200, 'x') + " lost\nByRecTime+";
    seeds.push_back(joinFuzzInput(0, 0, {cfg, std::string("h\0@\0-t10\0jam\0b", 15)}));
    seeds.push_back(joinFuzzInput(0, 0, {"67 m:\\hmb\n", std::string("h\0@", 3)}));
    seeds.push_back(joinFuzzInput(0, 0, {"x\ny", std::string("@missing\0/?\0s", 13)}));
    return seeds;
  }
  if (target == FuzzTarget::AREA_LIST) {
    seeds.push_back(
        "; CrashMail II\nAKA 2:201/200.0\nNETMAIL \"NETMAIL\" 2:201/200.0 JAM \"/fido/netmail\"\n"
        "AREA \"BAD\" 2:201/200.0 JAM \"/fido/bad\"\nAREA \"DEFAULT_A\" 2:1/1 JAM \"/f/%a\"\n"
        "AREA \"FIDO.SYSOP\" 2:201/200.0 JAM \"/fido/FIDO.SYSOP\"\nEXPORT %2:201/100.0\n"
        "AREA \"NEW\" 2:201/200.0 MSG \"new\"\nUNCONFIRMED\nAREA \"PASS\" 2:201/200.0\n");
    seeds.push_back(
        "My Node\r\n; comment\r\n/fido/general GENERAL 2:201/100\r\n$/fido/sq SQ 2:201/101\r\n"
        "!/fido/jam JAM\r\n#/fido/pass PASS\r\n");
    seeds.push_back(
        "FIDO.SYSOP jam /fido/sysop.jhr\nHUD hudson /fido/hudson 12\n"
        "\"TWO WORDS\" fido \"/fido/two\" ; c\nS sdf s.sdf\nB hudson h 256\n"
        "A jam a\nA fido b\n\"unclosed fido c\n");
    return seeds;
  }
  if (target == FuzzTarget::PACKET) {
    PacketMessage echomail{"Anna Berg", "All", "Hello", "28 Dec 24  09:15:00",
                           "AREA:FIDO.TEST\r\x01MSGID: 2:201/100 1\rHello\r > quote\r"
                           "SEEN-BY: 201/100\r\x01PATH: 201/100\r"};
    PacketMessage netmail{"Bo Ek", "Sysop", "Netmail", "Tue 01 Jan 25 23:59", "Hi\rBye"};
    PacketMessage longest{std::string(35, 'F'), std::string(35, 'T'), std::string(71, 'S'), "",
                          "AREA:" + std::string(90, 'A') + "\r" + std::string(300, 'x')};
    std::string both = packetBytes({echomail, netmail});
    seeds.push_back(joinFuzzInput(79, 0, {both}));
    seeds.push_back(joinFuzzInput(9, 1, {packetBytes({longest, echomail})}));
    seeds.push_back(joinFuzzInput(79, 0, {packetHeader(true) + packedMessage(netmail)}));
    return seeds;
  }
  if (target == FuzzTarget::BUNDLE) {
    PacketMessage echomail{"Anna Berg", "All", "Hello", "28 Dec 24  09:15:00",
                           "AREA:FIDO.TEST\r\x01MSGID: 2:201/100 1\rHello\r"};
    PacketMessage netmail{"Bo Ek", "Sysop", "Netmail", "Tue 01 Jan 25 23:59", "Hi\rBye"};
    std::string whole = packetBytes({echomail, netmail});
    // Two packets, one of them cut short; a directory entry; no entry at all.
    seeds.push_back(joinFuzzInput(
        0, 0, {bundleBytes({{"0000abcd.pkt", whole}, {"cut.pkt", whole.substr(0, 70)}})}));
    seeds.push_back(joinFuzzInput(0, 0, {bundleBytes({{"in/", ""}, {"in/1.pkt", whole}})}));
    seeds.push_back(joinFuzzInput(0, 0, {bundleBytes({})}));
    return seeds;
  }
  for (int messages : {1, 4}) {
    seeds.push_back(areaFuzzInput(
        validArea(formatOf(target), messages, static_cast<uint64_t>(messages), 200), 80));
  }
  if (target == FuzzTarget::STAT_DATA) {
    // Texts of their maximum length, with and without the NUL that puts
    // the rest out of step.
    std::string file =
        statDataRecord({std::string(80, 'T'), std::string(36, 'F'), std::string(36, 'R'),
                        std::string(72, 'S'), 0, 1, 5, 0, false}) +
        statDataRecord({std::string(80, 'T'), "a", "b", "c", 0, 1, 5, 0, true});
    seeds.push_back(joinFuzzInput(79, 0, {file}));
  }
  return seeds;
}

}  // namespace arvelt::testing
