#include "common/message_origin.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// |text| up to its first NUL.
std::string_view beforeNul(const char* text, std::size_t length) {
  const void* nul = length == 0 ? nullptr : std::memchr(text, 0, length);
  return std::string_view(
      text,
      nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - text));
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

#if defined(__SSE2__)
// digitsBefore takes the first byte of a word as its lowest.
static_assert(std::endian::native == std::endian::little);

// An Origin line's last '(' is sought in its last WINDOW bytes first: most
// lines end with their address.
constexpr std::size_t WINDOW = 32;

// Bit i set where byte i of the WINDOW from |at| is |wanted|.
uint32_t bytesLike(const char* at, char wanted) {
  const __m128i pattern = _mm_set1_epi8(wanted);
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, pattern))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, pattern))) << 16;
}

// Bit i set where byte i of the WINDOW from |at| is not a decimal digit.
uint32_t nonDigits(const char* at) {
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  __m128i low = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), zero);
  __m128i high = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), zero);
  return ~(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(low, nine), low))) |
           static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(high, nine), high)))
               << 16);
}

// The value of the |length| digits (1 to 5) that end at |end|, with eight
// bytes of the line before it: the word that ends there is cleared below
// the digits, as if zeros led them, and summed in pairs, then the pairs.
uint32_t digitsBefore(const char* end, uint32_t length) {
  if (length <= 4) {
    uint32_t word;
    std::memcpy(&word, end - sizeof word, sizeof word);
    const uint32_t below = 32 - 8 * length;
    word = (word & 0x0F0F0F0Fu) >> below << below;
    word = word * 10 + (word >> 8);
    return ((word & 0x00FF00FFu) * (1 + (100u << 16))) >> 16;
  }
  uint64_t word;
  std::memcpy(&word, end - sizeof word, sizeof word);
  word = (word & 0x0F0F0F0F0F0F0F0Full) >> 24 << 24;
  word = word * 10 + (word >> 8);
  constexpr uint64_t PAIRS = 0x000000FF000000FFull;
  return static_cast<uint32_t>(((word & PAIRS) * (100 + (1000000ull << 32)) +
                                ((word >> 16) & PAIRS) * (1 + (10000ull << 32))) >>
                               32);
}

// What reading a group at once found: an address, none, or a number of
// more than five digits (leading zeros), left to parseFidoAddress.
enum class AtOnce { ADDRESS, NONE, BYTE_BY_BYTE };

// Reads the group [from, to) of the WINDOW at |window|, the last bytes of
// an Origin line, as parseFidoAddress does, its first and last byte no
// blanks, and window[to] its ')': every byte is classed at once, and the
// separators are the bytes that are no digits. Every number ends at least
// eight bytes into the line, behind " * Origin:" and the '('.
AtOnce readGroupAtOnce(const char* window, uint32_t from, uint32_t to, FidoAddress& address) {
  // Bit |to| is set (the ')'), so a separator matched lies before it, and
  // a bit is left behind each one.
  uint32_t ends = nonDigits(window) & (0xFFFFFFFFu << from);
  const uint32_t zoneEnd = static_cast<uint32_t>(std::countr_zero(ends));
  if (window[zoneEnd] != ':') return AtOnce::NONE;
  ends &= ends - 1;
  const uint32_t netEnd = static_cast<uint32_t>(std::countr_zero(ends));
  if (window[netEnd] != '/') return AtOnce::NONE;
  ends &= ends - 1;
  const uint32_t nodeEnd = static_cast<uint32_t>(std::countr_zero(ends));
  const uint32_t zoneLength = zoneEnd - from;
  const uint32_t netLength = netEnd - zoneEnd - 1;
  const uint32_t nodeLength = nodeEnd - netEnd - 1;
  if (zoneLength == 0 || netLength == 0 || nodeLength == 0) return AtOnce::NONE;
  if (zoneLength > 5 || netLength > 5 || nodeLength > 5) return AtOnce::BYTE_BY_BYTE;
  const uint32_t zone = digitsBefore(window + zoneEnd, zoneLength);
  const uint32_t net = digitsBefore(window + netEnd, netLength);
  const uint32_t node = digitsBefore(window + nodeEnd, nodeLength);
  if (zone == 0 || (zone | net | node) > 0xFFFF) return AtOnce::NONE;
  uint32_t point = 0;
  uint32_t at = nodeEnd;
  if (at != to && window[at] == '.') {
    ends &= ends - 1;
    const uint32_t pointEnd = static_cast<uint32_t>(std::countr_zero(ends));
    const uint32_t pointLength = pointEnd - at - 1;
    if (pointLength == 0) return AtOnce::NONE;
    if (pointLength > 5) return AtOnce::BYTE_BY_BYTE;
    point = digitsBefore(window + pointEnd, pointLength);
    if (point > 0xFFFF) return AtOnce::NONE;
    at = pointEnd;
  }
  if (at != to) {
    if (window[at] != '@' || !isAddressDomain(std::string_view(window + at + 1, to - at - 1))) {
      return AtOnce::NONE;
    }
  }
  address.zone = static_cast<uint16_t>(zone);
  address.net = static_cast<uint16_t>(net);
  address.node = static_cast<uint16_t>(node);
  address.point = static_cast<uint16_t>(point);
  return AtOnce::ADDRESS;
}
#endif

}  // namespace

bool isOriginLine(std::string_view piece) { return startsWith(piece, ORIGIN_PREFIX); }

bool isTearLine(std::string_view piece) {
  return startsWith(piece, "---") && (piece.size() == 3 || piece[3] == ' ');
}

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

bool msgidAddress(std::string_view text, FidoAddress& address) {
  text = trimBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return parseTrimmed(text.substr(0, end), address);
}

void OriginCollector::reset() {
  headerKnown_ = false;
  headerWaiting_ = false;
  inOrigin_ = false;
  originKnown_ = false;
  msgidSeen_ = false;
  pidKnown_ = false;
  tearKnown_ = false;
}

void OriginCollector::takeOriginBytes(std::string_view bytes) {
  // Only the last '(' of the line matters: a later one starts the group
  // anew, and what follows its ')' is not looked at.
  const void* open = bytes.empty() ? nullptr : memrchr(bytes.data(), '(', bytes.size());
  if (open != nullptr) {
    groupOpen_ = true;
    groupClosed_ = false;
    groupLength_ = 0;
    bytes.remove_prefix(static_cast<const char*>(open) - bytes.data() + 1);
  } else if (!groupOpen_) {
    return;
  }
  const void* closing = bytes.empty() ? nullptr : std::memchr(bytes.data(), ')', bytes.size());
  std::size_t close =
      closing == nullptr
          ? std::string_view::npos
          : static_cast<std::size_t>(static_cast<const char*>(closing) - bytes.data());
  std::string_view part = bytes.substr(0, close);
  if (groupLength_ + part.size() <= GROUP_SIZE) {
    std::memcpy(group_ + groupLength_, part.data(), part.size());
    groupLength_ += part.size();
  } else {
    groupLength_ = GROUP_SIZE + 1;
  }
  if (close != std::string_view::npos) {
    groupOpen_ = false;
    groupClosed_ = true;
  }
}

void OriginCollector::endOriginLine() {
  inOrigin_ = false;
  originKnown_ = groupClosed_ && groupLength_ <= GROUP_SIZE &&
                 parseTrimmed(std::string_view(group_, groupLength_), origin_);
}

void OriginCollector::takeOriginLine(std::string_view line) {
  if (inOrigin_) endOriginLine();
  // The bytes between the line's last '(' and the first ')' behind it, as
  // takeOriginBytes gathers them over the pieces.
  originKnown_ = false;
#if defined(__SSE2__)
  if (line.size() >= WINDOW) {
    const char* window = line.data() + line.size() - WINDOW;
    const uint32_t opens = bytesLike(window, '(');
    if (opens != 0) {
      const uint32_t open = static_cast<uint32_t>(31 - std::countl_zero(opens));
      // No ')' is at the '(' itself.
      const uint32_t closes = bytesLike(window, ')') & (0xFFFFFFFFu << open);
      if (closes == 0) return;
      const uint32_t from = open + 1;
      const uint32_t to = static_cast<uint32_t>(std::countr_zero(closes));
      if (from == to) return;
      // readGroupAtOnce reads eight bytes before a number's end: the line
      // holds them where the '(' follows " * Origin:", as it does here.
      const bool behindPrefix = line.size() - WINDOW + open >= ORIGIN_PREFIX.size();
      if (behindPrefix && !isBlank(window[from]) && !isBlank(window[to - 1])) {
        FidoAddress address;
        AtOnce found = readGroupAtOnce(window, from, to, address);
        if (found == AtOnce::NONE) return;
        if (found == AtOnce::ADDRESS) {
          origin_ = address;
          originKnown_ = true;
          return;
        }
      }
      originKnown_ = parseTrimmed(std::string_view(window + from, to - from), origin_);
      return;
    }
  }
#endif
  std::string_view rest = line.substr(ORIGIN_PREFIX.size());
  const void* open = rest.empty() ? nullptr : memrchr(rest.data(), '(', rest.size());
  if (open == nullptr) return;
  rest.remove_prefix(static_cast<const char*>(open) - rest.data() + 1);
  const void* close = rest.empty() ? nullptr : std::memchr(rest.data(), ')', rest.size());
  if (close == nullptr) return;
  std::size_t length = static_cast<std::size_t>(static_cast<const char*>(close) - rest.data());
  originKnown_ = length <= GROUP_SIZE && parseTrimmed(rest.substr(0, length), origin_);
}

void OriginCollector::takeLine(std::string_view piece, bool continues) {
  if (continues) {
    if (inOrigin_) takeOriginBytes(piece);
    return;
  }
  if (inOrigin_) endOriginLine();
  if (piece.empty()) return;
  switch (piece[0]) {
    case ' ':
      if (isOriginLine(piece)) {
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
  if (kludge.empty()) return;
  if (kludge[0] == 'M' && startsWith(kludge, MSGID_PREFIX)) {
    takeMsgid(kludge.substr(MSGID_PREFIX.size()));
  } else if (kludge[0] == 'P' && startsWith(kludge, PID_PREFIX)) {
    takePid(kludge.substr(PID_PREFIX.size()));
  }
}

void OriginCollector::takeMsgid(std::string_view text) {
  if (msgidSeen_) return;
  takeMsgidInPlace(text);
  std::memcpy(msgid_, msgidText_, msgidLength_);
  msgidText_ = msgid_;
}

void OriginCollector::takePid(std::string_view text) {
  if (pidKnown_) return;
  pidKnown_ = keepProgram(text, pid_);
  if (pidKnown_) {
    pidText_ = pid_;
    pidLength_ = std::strlen(pid_);
  }
}

void OriginCollector::keepPidInPlace(std::string_view text) {
  // As keepProgram with the text cut at its first NUL, in one pass: past
  // the leading blanks only PROGRAM_LENGTH bytes can count, so the NUL is
  // sought in those alone.
  std::size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  const char* program = text.data() + start;
  std::size_t length = std::min(text.size() - start, static_cast<std::size_t>(PROGRAM_LENGTH));
  const void* nul = length == 0 ? nullptr : std::memchr(program, 0, length);
  if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - program);
  while (length > 0 && isBlank(program[length - 1])) --length;
  if (length == 0) return;
  pidKnown_ = true;
  pidText_ = program;
  pidLength_ = length;
}

bool OriginCollector::readWaitingHeader() {
  headerWaiting_ = false;
  std::optional<FidoAddress> parsed = parseFidoAddress(beforeNul(headerTextAt_, headerLength_));
  if (parsed) headerAddress_ = *parsed;
  headerKnown_ = parsed.has_value();
  return headerKnown_;
}

void OriginCollector::keepTakenTexts() {
  if (msgidSeen_ && msgidText_ != msgid_) {
    std::memcpy(msgid_, msgidText_, msgidLength_);
    msgidText_ = msgid_;
  }
  if (pidKnown_ && pidText_ != pid_) {
    std::memcpy(pid_, pidText_, pidLength_);
    pid_[pidLength_] = '\0';
    pidText_ = pid_;
  }
  if (headerWaiting_ && headerTextAt_ != headerText_) {
    std::memcpy(headerText_, headerTextAt_, headerLength_);
    headerTextAt_ = headerText_;
  }
}

void OriginCollector::finish(const FidoAddress* header, MessageOrigin& origin) {
  if (inOrigin_) endOriginLine();
  origin.addressKnown = true;
  if (originKnown_) {
    origin.address = origin_;
  } else if (msgidSeen_ && msgidAddress(beforeNul(msgidText_, msgidLength_), origin.address)) {
    // Set by msgidAddress.
  } else if (header != nullptr) {
    origin.address = *header;
  } else if (headerKnown_ || (headerWaiting_ && readWaitingHeader())) {
    origin.address = headerAddress_;
  } else {
    origin.addressKnown = false;
    origin.address = FidoAddress();
  }
  // At most PROGRAM_LENGTH bytes: the last program's NULs behind it tell
  // where it ends.
  std::string_view program = pidKnown_    ? std::string_view(pidText_, pidLength_)
                             : tearKnown_ ? std::string_view(tear_)
                                          : std::string_view("");
  if (std::memcmp(program.data(), last_.program, program.size()) != 0 ||
      last_.program[program.size()] != '\0') {
    // Up to its first NUL, NULs to its end: the counting compares the
    // whole of it at once.
    std::size_t length = strnlen(program.data(), program.size());
    std::memset(last_.program, 0, sizeof(last_.program));
    std::memcpy(last_.program, program.data(), length);
    ProgramParts parts = splitProgram(last_.program);
    last_.nameLength = static_cast<uint8_t>(parts.name.size());
    last_.versionStart =
        static_cast<uint8_t>(parts.version.empty() ? 0 : parts.version.data() - last_.program);
    last_.versionLength = static_cast<uint8_t>(parts.version.size());
    last_.nameHash = programNameHash(parts.name);
  }
  std::memcpy(origin.program, last_.program, sizeof(origin.program));
  origin.nameLength = last_.nameLength;
  origin.versionStart = last_.versionStart;
  origin.versionLength = last_.versionLength;
  origin.nameHash = last_.nameHash;
}

uint64_t programNameHash(std::string_view name) {
  // FNV-1a over the folded bytes, then a bijection that spreads them.
  uint64_t h = 0xCBF29CE484222325ull;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
    h = (h ^ byte) * 0x100000001B3ull;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

}  // namespace arvelt
