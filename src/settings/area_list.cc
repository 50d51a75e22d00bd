/*
 * Reads a list of message areas, in one of three line formats, into entries of tag, base type,
 * path and line number. The text is cut into lines and each line into words; the words of all
 * lines together settle the format, and only then does the parser of that format judge the lines
 * one by one. What holds for every format, such as a usable tag, a path and no tag listed twice,
 * is checked afterwards in one place. Faults are gathered with their line numbers, and a single
 * one leaves the list of areas empty.
 */
#include "settings/area_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bases/base_paths.h"
#include "common/letter_case.h"

namespace arvelt {

namespace {

// The words of one line: blanks and tabs separate them, a '"' quotes a
// word up to the next '"', and an unquoted word that begins with ';' ends
// the line as a comment.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& why) {
  words.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    char c = line[at];
    if (c == ' ' || c == '\t') {
      ++at;
      continue;
    }
    // Only a ';' where a word would begin gets here: in "a;b c" it stays part of the first word.
    if (c == ';') break;
    if (c == '"') {
      // There is no escape for a quote within quotes. Two quotes side by side give an empty word,
      // which is why tags and paths are later checked for being empty.
      std::size_t end = line.find('"', at + 1);
      if (end == std::string_view::npos) {
        why = "a quote is not closed";
        return false;
      }
      // The word ends at the closing quote even when no blank follows, so "a b"c gives the two
      // words a b and c.
      words.emplace_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    // A quote inside an unquoted word is an ordinary character and joins nothing: x"y z" becomes
    // x"y and z".
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return true;
}

bool isWord(const std::string& word, const char* expected) {
  return compareNoCase(word.c_str(), expected) == 0;
}

// The type letter of a base word of the list of areas of its own (the
// base words of arvelt2, without their short forms), or 0.
char ownBaseType(const std::string& word) {
  for (const BaseKind& kind : baseKinds()) {
    // The letter of an area list itself is passed over, so a list cannot name another list as the
    // base of an area.
    if (kind.letter != AREA_LIST_LETTER && isWord(word, kind.word)) return kind.letter;
  }
  return 0;
}

bool isTosserAreaWord(const std::string& word) {
  return isWord(word, "AREA") || isWord(word, "NETMAIL") || isWord(word, "LOCALAREA");
}

// What one line adds, or why it is faulty.
struct LineResult {
  bool skipped = true;  // a comment, a line of no area, or an area left out
  AreaListEntry entry;
  std::string fault;        // non-empty: the line is faulty
  bool unconfirms = false;  // the tosser's UNCONFIRMED: drop the area above
};

// Expects at least one word. The places are keyword, tag, address, base type and path, so the
// number of words alone tells a pass-through area (three) from one whose path was forgotten
// (four).
LineResult tosserLine(const std::vector<std::string>& words) {
  LineResult result;
  if (isWord(words[0], "UNCONFIRMED")) {
    result.unconfirms = true;
    return result;
  }
  if (!isTosserAreaWord(words[0])) return result;  // any other keyword
  if (words.size() < 3) {
    result.fault = words[0] + " needs a tag and an address";
    return result;
  }
  const std::string& tag = words[1];
  // Pass-through areas keep no messages; the bad area and the templates of
  // new areas are not areas of the node.
  if (words.size() == 3) return result;
  if (words.size() == 4) {
    result.fault = "the message base has no path";
    return result;
  }
  if (words.size() > 5) {
    result.fault = "unexpected \"" + words[5] + "\" after the path";
    return result;
  }
  char baseType = 0;
  std::string path = words[4];
  if (isWord(words[3], "JAM")) {
    baseType = JAM_LETTER;
  } else if (isWord(words[3], "MSG")) {
    baseType = FIDO_LETTER;
  } else {
    result.fault = "unknown message base type \"" + words[3] + "\"";
    return result;
  }
  // Tested after the base type, so an unknown type is a fault even on a line that would be left
  // out here.
  if (isWord(tag, "BAD") || isWord(tag, "DEFAULT") ||
      compareNoCasePrefix(tag.c_str(), "DEFAULT_", 8) == 0 ||
      words[4].find('%') != std::string::npos) {
    return result;
  }
  result.skipped = false;
  result.entry.tag = tag;
  result.entry.base.baseType = baseType;
  result.entry.base.basePath = path;
  return result;
}

// Takes the path first and the tag second; further words on the line are ignored. A quoted empty
// path passes through here as a Fido path and is refused by parseAreaList.
LineResult areasBbsLine(const std::vector<std::string>& words) {
  LineResult result;
  if (words.size() < 2) {
    result.fault = "a path and a tag are needed";
    return result;
  }
  std::string path = words[0];
  char baseType = FIDO_LETTER;
  // '$' marks a Squish base and '!' a JAM base; '#' a pass-through area,
  // which keeps no messages.
  if (path[0] == '#') return result;
  if (path[0] == '$' || path[0] == '!') {
    baseType = path[0] == '$' ? SQUISH_LETTER : JAM_LETTER;
    // The mark is not part of the path: "$/msg/general" becomes a Squish base at "/msg/general".
    path.erase(0, 1);
    if (path.empty()) {
      result.fault = "the message base has no path";
      return result;
    }
  }
  result.skipped = false;
  result.entry.tag = words[1];
  result.entry.base.baseType = baseType;
  result.entry.base.basePath = path;
  return result;
}

LineResult ownLine(const std::vector<std::string>& words) {
  LineResult result;
  if (words.size() < 3) {
    result.fault = "a tag, a base word and a path are needed";
    return result;
  }
  char baseType = ownBaseType(words[1]);
  if (baseType == 0) {
    result.fault = "unknown base word \"" + words[1] + "\"";
    return result;
  }
  // The base kind decides the exact number of words: tag, base word and path, and a board number
  // as the fourth where the kind takes one.
  bool takesBoard = baseKindOfLetter(baseType)->takesBoardNumber;
  std::size_t expected = takesBoard ? 4 : 3;
  if (words.size() < expected) {
    result.fault = "a Hudson area needs its board number after the path";
    return result;
  }
  if (words.size() > expected) {
    result.fault = "unexpected \"" + words[expected] + "\" after the path";
    return result;
  }
  if (takesBoard) {
    // 0 stands for a word that is no valid board number, so it can't be stored as a board.
    result.entry.base.boardNumber = hudsonBoardOf(words[3]);
    if (result.entry.base.boardNumber == 0) {
      result.fault = "the board number \"" + words[3] + "\" is not 1 to 255";
      return result;
    }
  }
  result.skipped = false;
  result.entry.tag = words[0];
  result.entry.base.baseType = baseType;
  result.entry.base.basePath = words[2];
  return result;
}

// Why |tag| cannot name an area, or "".
std::string tagFault(const std::string& tag) {
  if (tag.empty()) return "the tag is empty";
  for (char c : tag) {
    // Where char is signed, a byte from 0x80 up would be negative and count as below 0x20; the
    // cast lets tags with such letters pass.
    unsigned char code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) return "the tag holds a control character";
  }
  return "";
}

// The lines of |content|, each without its line end (LF, CR LF or CR).
std::vector<std::string_view> linesOf(std::string_view content) {
  // The views point into the given content, which must outlive them. Empty lines are kept so that
  // index + 1 is the line number: "a\r\n\nb" gives "a", "" and "b". A line end at the very end
  // adds no further line.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    if (end < content.size() && content[end] == '\r' && end + 1 < content.size() &&
        content[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

// An area keyword at the start of any line settles for the tosser's configuration, however late it
// comes. Otherwise the first line with words decides between the other two.
AreaListKind kindOf(const std::vector<std::vector<std::string>>& lineWords) {
  bool firstContent = true;
  bool own = false;
  for (const std::vector<std::string>& words : lineWords) {
    if (words.empty()) continue;
    if (isTosserAreaWord(words[0])) return AreaListKind::kTosserConfig;
    if (firstContent) own = words.size() >= 3 && ownBaseType(words[1]) != 0;
    firstContent = false;
  }
  return own ? AreaListKind::kOwnList : AreaListKind::kAreasBbs;
}

}  // namespace

const char* areaListKindName(AreaListKind kind) {
  switch (kind) {
    case AreaListKind::kTosserConfig:
      return "tosser configuration";
    case AreaListKind::kAreasBbs:
      return "areas.bbs";
    case AreaListKind::kOwnList:
      return "area list";
  }
  return "";
}

// Works in two passes, because the format can depend on the last line: the first splits every
// line, the second reads the words. Relative paths are taken from the given directory, or left as
// they are where it is empty.
bool parseAreaList(const std::string& listName, std::string_view content,
                   const std::string& directory, AreaList& list, std::string& error) {
  list.areas.clear();
  error.clear();
  std::vector<std::string_view> lines = linesOf(content);
  std::vector<std::vector<std::string>> lineWords(lines.size());
  auto fault = [&](std::size_t index, const std::string& why) {
    // Adds to the text instead of replacing it, so one run reports the faults of all lines of a
    // pass.
    error += listName + ":" + std::to_string(index + 1) + ": " + why + "\n";
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string why;
    if (lines[i].size() > AREA_LIST_LINE_LIMIT) {
      fault(i, "the line is longer than " + std::to_string(AREA_LIST_LINE_LIMIT) + " bytes");
    } else if (lines[i].find('\0') != std::string_view::npos) {
      // Words are later compared as C strings, which would end at a NUL and take the part before
      // it for the whole word.
      fault(i, "the line holds a NUL byte");
    } else if (!splitWords(lines[i], lineWords[i], why)) {
      fault(i, why);
    }
  }
  // Lines that failed to split have no dependable words, so the format is not guessed from them.
  if (!error.empty()) return false;
  list.kind = kindOf(lineWords);
  bool originSeen = list.kind != AreaListKind::kAreasBbs;
  // True while the latest area line of a tosser's configuration added an entry; lines with other
  // keywords in between leave it as it is.
  bool lastWasArea = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string>& words = lineWords[i];
    if (words.empty()) continue;
    if (!originSeen) {
      originSeen = true;  // the first line of an areas.bbs is the origin
      continue;
    }
    LineResult result;
    switch (list.kind) {
      case AreaListKind::kTosserConfig:
        result = tosserLine(words);
        break;
      case AreaListKind::kAreasBbs:
        result = areasBbsLine(words);
        break;
      case AreaListKind::kOwnList:
        result = ownLine(words);
        break;
    }
    if (result.unconfirms) {
      // The tosser treats an unconfirmed area as if it did not exist.
      if (lastWasArea && !list.areas.empty()) list.areas.pop_back();
      lastWasArea = false;
      continue;
    }
    if (list.kind == AreaListKind::kTosserConfig && isTosserAreaWord(words[0])) {
      // Cleared before the line is judged, so that an UNCONFIRMED after a pass-through area does
      // not drop the entry of an earlier area.
      lastWasArea = false;
    }
    if (!result.fault.empty()) {
      fault(i, result.fault);
      continue;
    }
    if (result.skipped) continue;
    std::string why = tagFault(result.entry.tag);
    if (why.empty() && result.entry.base.basePath.empty()) why = "the path is empty";
    if (!why.empty()) {
      fault(i, why);
      continue;
    }
    for (const AreaListEntry& earlier : list.areas) {
      // Tags are compared with their letter case, unlike the keywords. An area dropped as
      // unconfirmed is no longer in the list, so its tag may be listed again.
      if (earlier.tag == result.entry.tag) {
        why = "the tag " + result.entry.tag + " is listed on line " + std::to_string(earlier.line) +
              " already";
        break;
      }
    }
    if (!why.empty()) {
      fault(i, why);
      continue;
    }
    std::string& path = result.entry.base.basePath;
    // The path is known not to be empty here, so its first character can be looked at.
    if (!directory.empty() && path[0] != '/') path = joinPath(directory, path);
    result.entry.line = static_cast<int>(i + 1);
    list.areas.push_back(std::move(result.entry));
    lastWasArea = true;
  }
  if (!error.empty()) {
    // The good entries go too: a caller gets all areas or none.
    list.areas.clear();
    return false;
  }
  return true;
}

bool readAreaList(const std::string& fileName, AreaList& list, std::string& error) {
  list.areas.clear();
  // Non-blocking, so that a named pipe given as the list cannot hold the
  // run; it is refused below as no regular file.
  int file = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file < 0) {
    error = fileName + ": " + std::strerror(errno) + "\n";
    return false;
  }
  struct stat info;
  std::string content;
  bool ok = true;
  // Asked of the open descriptor, not the name, so the answer holds for the very file that is read
  // below.
  if (fstat(file, &info) != 0) {
    error = fileName + ": " + std::strerror(errno) + "\n";
    ok = false;
  } else if (!S_ISREG(info.st_mode)) {
    error = fileName + ": not a regular file\n";
    ok = false;
  } else if (static_cast<uint64_t>(info.st_size) > AREA_LIST_SIZE_LIMIT) {
    error = fileName + ": larger than " + std::to_string(AREA_LIST_SIZE_LIMIT >> 20) + " MiB\n";
    ok = false;
  }
  char buffer[65536];
  while (ok) {
    ssize_t got = ::read(file, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = fileName + ": " + std::strerror(errno) + "\n";
      ok = false;
      break;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
    // Checked again while reading, since the file may grow after fstat gave its size; it bounds
    // the memory taken.
    if (content.size() > AREA_LIST_SIZE_LIMIT) {
      error = fileName + ": larger than " + std::to_string(AREA_LIST_SIZE_LIMIT >> 20) + " MiB\n";
      ok = false;
    }
  }
  ::close(file);
  if (!ok) return false;
  std::size_t slash = fileName.rfind('/');
  // Keeps the slash: "conf/areas.lst" gives "conf/" and "/areas.lst" gives "/". A name without a
  // slash gives "", which leaves relative paths to the working directory.
  std::string directory = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
  return parseAreaList(fileName, content, directory, list, error);
}

}  // namespace arvelt
