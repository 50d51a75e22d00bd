// Writes a deterministic area of generated echomail in any of the five
// formats, for the sample areas in examples/ and the benchmarks in bench/,
// and a small area of hostile names and subjects for the report tests.
//
//   make_area FORMAT PATH [--messages N] [--seed S] [--users U] [--subjects K]
//             [--text-bytes B] [--start YYYY-MM-DD] [--days D] [--every-name]
//             [--board N] [--areas K] [--area-tag TAG]
//
// Run it without arguments for what each format and option means.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/dates.h"
#include "support/area_content.h"
#include "support/fido_writer.h"
#include "support/hostile_names.h"
#include "support/hudson_writer.h"
#include "support/jam_writer.h"
#include "support/output_file.h"
#include "support/squish_writer.h"
#include "support/stat_data_writer.h"

namespace {

using arvelt::testing::AreaContent;
using arvelt::testing::ContentOptions;
using arvelt::testing::GeneratedMessage;

// Hudson numbers messages and text blocks in 16 bits; message number 65535
// marks a deleted message.
constexpr std::size_t HUDSON_MAX_MESSAGES = 65534;
constexpr std::size_t HUDSON_MAX_BLOCKS = 65535;

// The bracketed defaults are plain text. Those for messages, start, days, board and areas repeat
// values set in main, so a change has to be made in both places.
constexpr char USAGE[] =
    "usage: make_area FORMAT PATH [options]\n"
    "\n"
    "FORMAT and PATH:\n"
    "  fido    PATH is a directory; writes 1.MSG, 2.MSG, ...\n"
    "  squish  PATH is the base without extension; writes PATH.sqd and PATH.sqi\n"
    "  jam     PATH is the base without extension; writes PATH.jhr, .jdt and .jdx\n"
    "  hudson  PATH is a directory; writes msgidx.bbs, msghdr.bbs and msgtxt.bbs\n"
    "          (stops early when the format's 16-bit message or block numbers run out)\n"
    "  sdf     PATH is the stat data file\n"
    "  hostile PATH is a directory; writes a few *.MSG files whose names and subjects\n"
    "          carry markup, entities and escape sequences (the options are ignored)\n"
    "Missing directories are made.\n"
    "\n"
    "Options (defaults in brackets):\n"
    "  --messages N       messages to write [50]\n"
    "  --seed S           seed of the generated content [1]\n"
    "  --users U          distinct authors [12]\n"
    "  --subjects K       distinct subjects, half of them as replies \"Re: ...\" [8]\n"
    "  --text-bytes B     typical text size; texts vary from B/2 to 3B/2 [600]\n"
    "  --start DATE       first day written, YYYY-MM-DD [2024-03-01]\n"
    "  --days D           days over which the messages are spread [14]\n"
    "  --every-name       authors and subjects in turn instead of at random, so that\n"
    "                     max(U, K) messages hold every author and subject\n"
    "  --board N          hudson: the board of every message, 1 to 255 [1]\n"
    "  --areas K          sdf: records spread in turn over K echo tags [1]\n"
    "  --area-tag TAG     echo tag; with --areas K above 1, TAG.1 to TAG.K [ARVELT.SAMPLE]\n";

// Returns 2 so that main can pass it on as the exit status. That keeps a wrong command line apart
// from a failed write, which is 1.
int usage() {
  std::fputs(USAGE, stderr);
  return 2;
}

// Turns "2024-03-01" into the tm fields 124, 2 and 1 with the time left at midnight. Text that
// does not give three numbers yields INVALID_SECONDS, which main answers with the usage text.
uint32_t dateSeconds(const char* text) {
  int year = 0, month = 0, day = 0;
  if (std::sscanf(text, "%d-%d-%d", &year, &month, &day) != 3) return arvelt::INVALID_SECONDS;
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  return arvelt::timeToSeconds(t);
}

// Makes |path| and its missing parents; true when it exists as a directory.
bool makeDirectories(const std::string& path) {
  // An empty path comes from directoryOf for a bare file name and means the current directory, so
  // there is nothing to make.
  if (path.empty()) return true;
  // The search starts at 1 so that the slash of an absolute path does not give an empty first
  // prefix. For "a/b/c" the loop makes "a" and "a/b", and the call after it makes the whole path.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    // The result is ignored because mkdir also fails for a directory that already exists. The stat
    // at the end decides whether the path can be used.
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The directory part of |path| ("" for a bare name) and the rest.
std::string directoryOf(const std::string& path) {
  // "areas/echo" gives "areas" here and "echo" from nameOf. The Squish and JAM writers take the
  // two parts separately.
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}
std::string nameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The CR-ended lines of a generated text, each without its CR.
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty lines are kept, and anything after the last CR is left out: "a\r\rb\r" gives "a", "" and
  // "b".
  for (std::size_t end = text.find('\r'); end != std::string::npos; end = text.find('\r', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The text as a tosser stores it in a base that keeps kludges apart from
// the text: without the "AREA:" line and the kludges that open it.
std::string bodyOf(const GeneratedMessage& message) {
  std::vector<std::string> lines = textLines(message.text);
  std::size_t first = 0;
  // Stops at the first line that is neither, even an empty one. Kludges further down, after the
  // message text, therefore stay in the body.
  while (first < lines.size() &&
         (startsWith(lines[first], "AREA:") || startsWith(lines[first], "\x01"))) {
    ++first;
  }
  std::string body;
  for (std::size_t i = first; i < lines.size(); ++i) body += lines[i] + '\r';
  return body;
}

// The text as Hudson and stat data tossers keep it: kludges in the text,
// only the "AREA:" line dropped.
std::string storedTextOf(const GeneratedMessage& message) {
  std::string text;
  for (const std::string& line : textLines(message.text)) {
    // Tests every line, not just the first, and puts back the CR that textLines removed.
    // writeStatData also uses the size of this result.
    if (!startsWith(line, "AREA:")) text += line + '\r';
  }
  return text;
}

// Like the other writers, returns 0 or 1 and leaves the error message to main. The generated text
// goes in unchanged, with its "AREA:" line and kludges, and the file numbers start at 1.
int writeFido(const std::string& path, AreaContent& content, int messages) {
  if (!makeDirectories(path)) return 1;
  for (int i = 1; i <= messages; ++i) {
    GeneratedMessage message = content.next();
    arvelt::testing::writeFidoMessage(
        path, std::to_string(i) + ".MSG",
        {message.from, message.to, message.subject, message.ftsDate, message.text});
  }
  return 0;
}

int writeSquish(const std::string& path, AreaContent& content, int messages) {
  std::string directory = directoryOf(path);
  if (!makeDirectories(directory)) return 1;
  // A bare base name has no directory part, so the writer is given "." for the current directory.
  arvelt::testing::SquishAreaWriter area(directory.empty() ? "." : directory, nameOf(path));
  for (int i = 0; i < messages; ++i) {
    GeneratedMessage message = content.next();
    arvelt::testing::SquishMessage stored;
    stored.from = message.from;
    stored.to = message.to;
    stored.subject = message.subject;
    stored.date = message.ftsDate;
    // The kludges go into the control information, which is why bodyOf takes the opening ones out
    // of the text. Both strings get an explicit NUL that counts in their size.
    stored.control = message.controlInfo + '\0';
    stored.text = bodyOf(message) + '\0';
    area.add(stored);
  }
  // Has to come after the last add, and its result decides the exit status.
  return area.finish() ? 0 : 1;
}

// A kludge line "\x01NAME: value" as the JAM subfield that holds it.
arvelt::testing::JamSubfield jamKludge(const std::string& line) {
  // Each prefix includes the colon and the space, so "\x01PID: X" becomes id 7 with the value "X".
  // A new name that begins with a digit or a letter from A to F needs its literal split after
  // \x01, or the compiler reads that character as part of the escape.
  static const struct {
    const char* prefix;
    uint16_t id;
  } KNOWN[] = {{"\x01MSGID: ", 4}, {"\x01REPLY: ", 5}, {"\x01PID: ", 7}, {"\x01PATH: ", 2002}};
  for (const auto& known : KNOWN) {
    if (startsWith(line, known.prefix)) return {known.id, line.substr(std::strlen(known.prefix))};
  }
  // The name stays in the value here, since the id alone does not tell which kludge it was:
  // "\x01TID: X" becomes "TID: X".
  return {2000, line.substr(1)};  // any other kludge, without its ^A
}

// JAM keeps the addresses, the kludges, SEEN-BY and PATH in subfields and
// only the message itself in the text.
arvelt::testing::JamMessage jamMessageOf(const GeneratedMessage& message) {
  arvelt::testing::JamMessage stored;
  stored.from = message.from;
  stored.to = message.to;
  stored.subject = message.subject;
  stored.writtenSeconds = message.writtenSeconds;
  std::vector<arvelt::testing::JamSubfield> kludges;
  std::vector<arvelt::testing::JamSubfield> trailer;
  std::string origin;
  // Sorts the lines into three groups: kludges before the text, the text itself, and a trailer of
  // SEEN-BY lines and later kludges. The "AREA:" line is dropped.
  for (const std::string& line : textLines(message.text)) {
    if (startsWith(line, "AREA:")) continue;
    if (startsWith(line, "SEEN-BY: ")) {
      trailer.push_back({arvelt::testing::JAM_SEENBY_ID, line.substr(9)});
    } else if (startsWith(line, "\x01")) {
      (stored.text.empty() ? kludges : trailer).push_back(jamKludge(line));
    } else {
      stored.text += line + '\r';
    }
    // The address runs from position 8, just after the prefix, to the next space. In "\x01MSGID:
    // 2:5/1 abcd" the space is at 13, so 5 characters are taken. Without a space the length is
    // huge and substr takes the rest of the line.
    if (startsWith(line, "\x01MSGID: ")) origin = line.substr(8, line.find(' ', 8) - 8);
  }
  // The address subfield is added even when no MSGID was found, with an empty value. The opening
  // kludges and then the trailer follow the names and subject, each group in its text order.
  stored.subfields.push_back({0, origin});  // the author's address
  stored.subfields.push_back({arvelt::testing::JAM_FROM_ID, message.from});
  stored.subfields.push_back({arvelt::testing::JAM_TO_ID, message.to});
  stored.subfields.push_back({arvelt::testing::JAM_SUBJECT_ID, message.subject});
  for (const auto& subfield : kludges) stored.subfields.push_back(subfield);
  for (const auto& subfield : trailer) stored.subfields.push_back(subfield);
  return stored;
}

int writeJam(const std::string& path, AreaContent& content, int messages) {
  std::string directory = directoryOf(path);
  if (!makeDirectories(directory)) return 1;
  arvelt::testing::JamAreaWriter area(directory.empty() ? "." : directory, nameOf(path));
  for (int i = 0; i < messages; ++i) area.add(jamMessageOf(content.next()));
  return area.finish() ? 0 : 1;
}

std::string twoDigits(int value) {
  char text[8];
  // The remainder cuts a tm_year down to its last two digits: 124, for 2024, gives "24", and 5
  // gives "05".
  std::snprintf(text, sizeof(text), "%02d", value % 100);
  return text;
}

int writeHudson(const std::string& path, AreaContent& content, int messages, int board) {
  if (!makeDirectories(path)) return 1;
  arvelt::testing::HudsonAreaWriter area(path);
  for (int i = 0; i < messages; ++i) {
    GeneratedMessage message = content.next();
    arvelt::testing::HudsonMessage stored;
    stored.board = board;
    stored.from = message.from;
    stored.to = message.to;
    stored.subject = message.subject;
    std::tm written = arvelt::secondsToTimeCopy(message.writtenSeconds);
    stored.time = twoDigits(written.tm_hour) + ":" + twoDigits(written.tm_min);
    // The month comes first: 1 March 2024 is stored as "03-01-24".
    stored.date = twoDigits(written.tm_mon + 1) + "-" + twoDigits(written.tm_mday) + "-" +
                  twoDigits(written.tm_year);
    stored.text = storedTextOf(message);
    // A text that fills its last block has no NUL and would run on into the
    // next message's blocks.
    if (stored.text.size() % 255 == 0) stored.text += '\0';
    // Checked before adding, so the base ends with a whole message. Running full is not an error:
    // the loop stops, finish still completes the files, and its result gives the status.
    if (area.count() >= HUDSON_MAX_MESSAGES ||
        area.blocks() + area.blocksOf(stored) > HUDSON_MAX_BLOCKS) {
      std::fprintf(stderr, "make_area: the Hudson base is full after %zu messages\n", area.count());
      break;
    }
    area.add(stored);
  }
  return area.finish() ? 0 : 1;
}

int writeStatData(const std::string& path, AreaContent& content, int messages, int areas,
                  const std::string& areaTag) {
  if (!makeDirectories(directoryOf(path))) return 1;
  arvelt::testing::OutputFile file(path);
  for (int i = 0; i < messages; ++i) {
    GeneratedMessage message = content.next();
    arvelt::testing::StatDataRecord record;
    // With 3 areas, messages 0 to 3 go to TAG.1, TAG.2, TAG.3 and TAG.1 again. A single area keeps
    // the tag without a number. The remainder needs areas to be at least 1, which main checks.
    record.areaTag = areas == 1 ? areaTag : areaTag + "." + std::to_string(i % areas + 1);
    record.from = message.from;
    record.to = message.to;
    record.subject = message.subject;
    record.writtenSeconds = message.writtenSeconds;
    record.receivedSeconds = message.receivedSeconds;
    // The record has no place for the text, so only its size is kept, measured without the "AREA:"
    // line.
    record.textSize = static_cast<int32_t>(storedTextOf(message).size());
    file.write(arvelt::testing::statDataRecord(record));
  }
  return file.close() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string format = argv[1];
  std::string path = argv[2];
  ContentOptions options;
  int messages = 50;
  options.firstSecond = dateSeconds("2024-03-01");
  int days = 14;
  int board = 1;
  int areas = 1;
  for (int i = 3; i < argc; ++i) {
    const char* name = argv[i];
    // The one option without a value, so it is handled before the next argument is taken as one.
    if (std::strcmp(name, "--every-name") == 0) {
      options.everyName = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    // Steps past the value here, and the loop's own increment then moves on to the next option
    // name.
    const char* value = argv[++i];
    if (std::strcmp(name, "--messages") == 0) {
      messages = std::atoi(value);
    } else if (std::strcmp(name, "--seed") == 0) {
      options.seed = std::strtoull(value, nullptr, 10);
    } else if (std::strcmp(name, "--users") == 0) {
      options.users = std::atoi(value);
    } else if (std::strcmp(name, "--subjects") == 0) {
      options.subjects = std::atoi(value);
    } else if (std::strcmp(name, "--text-bytes") == 0) {
      options.textBytes = std::atoi(value);
    } else if (std::strcmp(name, "--start") == 0) {
      options.firstSecond = dateSeconds(value);
    } else if (std::strcmp(name, "--days") == 0) {
      days = std::atoi(value);
    } else if (std::strcmp(name, "--board") == 0) {
      board = std::atoi(value);
    } else if (std::strcmp(name, "--areas") == 0) {
      areas = std::atoi(value);
    } else if (std::strcmp(name, "--area-tag") == 0) {
      options.areaTag = value;
    } else {
      return usage();
    }
  }
  // Everything is checked before any directory or file is made. Zero messages and a text size of
  // zero are allowed.
  if (options.users < 1 || options.subjects < 1 || options.textBytes < 0 || messages < 0 ||
      days < 1 || board < 1 || board > 255 || areas < 1 || options.areaTag.empty() ||
      options.firstSecond == arvelt::INVALID_SECONDS) {
    return usage();
  }
  // The default of 14 days gives 1209600 seconds. The span has to be set before the content is
  // constructed from the options.
  options.spanSeconds = static_cast<uint32_t>(days) * 86400u;
  AreaContent content(options);
  int status = 2;
  if (format == "fido") {
    status = writeFido(path, content, messages);
  } else if (format == "squish") {
    status = writeSquish(path, content, messages);
  } else if (format == "jam") {
    status = writeJam(path, content, messages);
  } else if (format == "hudson") {
    status = writeHudson(path, content, messages, board);
  } else if (format == "sdf") {
    status = writeStatData(path, content, messages, areas, options.areaTag);
  } else if (format == "hostile") {
    // Uses neither the generated content nor the message count, only the path.
    if (makeDirectories(path)) {
      arvelt::testing::writeHostileNamesArea(path);
      status = 0;
    } else {
      status = 1;
    }
  } else {
    // An unknown format is noticed only here, after the options have been read but before anything
    // is written.
    return usage();
  }
  // Only a failed write prints this line. Status 2 has already printed the usage text.
  if (status == 1) std::fprintf(stderr, "make_area: cannot write %s\n", path.c_str());
  return status;
}
