#include "common/message_origin.h"

#include <cstring>

namespace arvelt {

namespace {

constexpr std::string_view ORIGIN_PREFIX = " * Origin:";
constexpr std::string_view MSGID_PREFIX = "MSGID:";
constexpr std::string_view PID_PREFIX = "PID:";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool parseTrimmed(std::string_view text, FidoAddress& address) {
  std::optional<FidoAddress> parsed = parseFidoAddress(trimBlanks(text));
  if (!parsed) return false;
  address = *parsed;
  return true;
}

// Copies the program text of a PID kludge or a tear line, blanks around it
// dropped and cut to PROGRAM_LENGTH; an empty text gives no program.
bool keepProgram(std::string_view text, char (&into)[PROGRAM_LENGTH + 1]) {
  text = trimBlanks(text);
  if (text.size() > static_cast<std::size_t>(PROGRAM_LENGTH)) {
    text = trimBlanks(text.substr(0, PROGRAM_LENGTH));
  }
  if (text.empty()) return false;
  std::memcpy(into, text.data(), text.size());
  into[text.size()] = '\0';
  return true;
}

// Whether |line| is a tear line: "---" alone or followed by a blank.
bool isTearLine(std::string_view line) {
  return startsWith(line, "---") && (line.size() == 3 || line[3] == ' ');
}

}  // namespace

ProgramParts splitProgram(std::string_view program) {
  program = trimBlanks(program);
  std::size_t at = 0;
  while (at < program.size()) {
    if (program[at] >= '0' && program[at] <= '9' && (at == 0 || isBlank(program[at - 1]))) {
      return {trimBlanks(program.substr(0, at)), trimBlanks(program.substr(at))};
    }
    ++at;
  }
  return {program, {}};
}

bool originLineAddress(std::string_view line, FidoAddress& address) {
  if (!startsWith(line, ORIGIN_PREFIX)) return false;
  std::size_t open = line.rfind('(');
  if (open == std::string_view::npos) return false;
  std::size_t close = line.find(')', open);
  if (close == std::string_view::npos) return false;
  return parseTrimmed(line.substr(open + 1, close - open - 1), address);
}

bool msgidAddress(std::string_view text, FidoAddress& address) {
  text = trimBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return parseTrimmed(text.substr(0, end), address);
}

void OriginCollector::reset() {
  inOrigin_ = false;
  originKnown_ = false;
  msgidKnown_ = false;
  pidKnown_ = false;
  tearKnown_ = false;
}

void OriginCollector::takeOriginBytes(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '(') {
      groupOpen_ = true;
      groupClosed_ = false;
      groupLength_ = 0;
    } else if (!groupOpen_) {
      continue;
    } else if (c == ')') {
      groupOpen_ = false;
      groupClosed_ = true;
    } else if (groupLength_ < GROUP_SIZE) {
      group_[groupLength_++] = c;
    } else {
      groupLength_ = GROUP_SIZE + 1;
    }
  }
}

void OriginCollector::endOriginLine() {
  inOrigin_ = false;
  originKnown_ = groupClosed_ && groupLength_ <= GROUP_SIZE &&
                 parseTrimmed(std::string_view(group_, groupLength_), origin_);
}

void OriginCollector::takePiece(std::string_view piece, bool continues) {
  if (continues) {
    if (inOrigin_) takeOriginBytes(piece);
    return;
  }
  if (inOrigin_) endOriginLine();
  if (piece.empty()) return;
  switch (piece[0]) {
    case ' ':
      if (startsWith(piece, ORIGIN_PREFIX)) {
        inOrigin_ = true;
        groupOpen_ = false;
        groupClosed_ = false;
        groupLength_ = 0;
        takeOriginBytes(piece.substr(ORIGIN_PREFIX.size()));
      }
      break;
    case '-':
      if (isTearLine(piece)) tearKnown_ = keepProgram(piece.substr(3), tear_);
      break;
    case '\x01':
      takeKludge(piece.substr(1));
      break;
    default:
      break;
  }
}

void OriginCollector::takeKludge(std::string_view kludge) {
  if (startsWith(kludge, MSGID_PREFIX)) {
    takeMsgid(kludge.substr(MSGID_PREFIX.size()));
  } else if (startsWith(kludge, PID_PREFIX)) {
    takePid(kludge.substr(PID_PREFIX.size()));
  }
}

void OriginCollector::takeMsgid(std::string_view text) {
  if (!msgidKnown_) msgidKnown_ = msgidAddress(text, msgid_);
}

void OriginCollector::takePid(std::string_view text) {
  if (!pidKnown_) pidKnown_ = keepProgram(text, pid_);
}

void OriginCollector::finish(const FidoAddress* header, MessageOrigin& origin) {
  if (inOrigin_) endOriginLine();
  origin.addressKnown = true;
  if (originKnown_) {
    origin.address = origin_;
  } else if (msgidKnown_) {
    origin.address = msgid_;
  } else if (header != nullptr) {
    origin.address = *header;
  } else {
    origin.addressKnown = false;
    origin.address = FidoAddress();
  }
  const char* program = pidKnown_ ? pid_ : tearKnown_ ? tear_ : "";
  std::strcpy(origin.program, program);
}

}  // namespace arvelt
