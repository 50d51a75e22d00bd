/*
 * Turns address text into numbers and back. Parsing moves one cursor from left to right through
 * small helpers, and the first one that fails ends the whole parse, so no partly read address gets
 * out. Writing builds the node form on top of the net form in a buffer of the caller's, and the
 * string versions wrap that with a local buffer.
 */
#include "common/fido_address.h"

#include <algorithm>

namespace arvelt {

namespace {

constexpr std::size_t DOMAIN_LENGTH = 32;

// Reads the decimal number at |at| into |value| and moves |at| past it:
// at least one digit, the value at most 65535.
bool takeNumber(const char*& at, const char* end, uint16_t& value) {
  const char* start = at;
  uint32_t number = 0;
  // The cast wraps bytes below '0' to large values ('/' gives 255), so one comparison rejects both
  // sides of the digit range.
  while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
    number = number * 10 + static_cast<uint32_t>(*at - '0');
    // Checked after each digit, so the number never passes 655359 and cannot overflow, however
    // many digits follow.
    if (number > 0xFFFF) return false;
    ++at;
  }
  if (at == start) return false;
  value = static_cast<uint16_t>(number);
  return true;
}

bool takeChar(const char*& at, const char* end, char wanted) {
  if (at == end || *at != wanted) return false;
  ++at;
  return true;
}

bool isDomainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// Writes |value| in decimal at |at|, at most five digits; where it ends.
char* writeNumber(char* at, uint16_t value) {
  char digits[5];
  int count = 0;
  // The body runs once even for 0, which is written as "0"; digits come out lowest first and are
  // copied in reverse.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

}  // namespace

std::optional<FidoAddress> parseFidoAddress(std::string_view text) {
  FidoAddress address;
  const char* at = text.data();
  const char* end = at + text.size();
  if (!takeNumber(at, end, address.zone) || address.zone == 0 || !takeChar(at, end, ':') ||
      !takeNumber(at, end, address.net) || !takeChar(at, end, '/') ||
      !takeNumber(at, end, address.node)) {
    return std::nullopt;
  }
  // A '.' must be followed by a number, but ".0" is taken and equals no point at all.
  if (takeChar(at, end, '.') && !takeNumber(at, end, address.point)) return std::nullopt;
  if (takeChar(at, end, '@')) {
    if (!isAddressDomain(std::string_view(at, static_cast<std::size_t>(end - at)))) {
      return std::nullopt;
    }
    // The domain is checked, then dropped: addresses that differ only there compare equal.
    at = end;
  }
  if (at != end) return std::nullopt;
  return address;
}

bool isAddressDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > DOMAIN_LENGTH) return false;
  return std::all_of(domain.begin(), domain.end(), isDomainChar);
}

std::size_t writeNet(const FidoAddress& address, char* text) {
  char* at = text;
  if (address.zone != 0) {
    at = writeNumber(at, address.zone);
    *at++ = ':';
  }
  at = writeNumber(at, address.net);
  return static_cast<std::size_t>(at - text);
}

std::size_t writeNode(const FidoAddress& address, char* text) {
  // The longest text, "65535:65535/65535.65535", takes 23 bytes of ADDRESS_TEXT_SIZE.
  char* at = text + writeNet(address, text);
  *at++ = '/';
  at = writeNumber(at, address.node);
  if (address.point != 0) {
    *at++ = '.';
    at = writeNumber(at, address.point);
  }
  return static_cast<std::size_t>(at - text);
}

std::string formatNet(const FidoAddress& address) {
  char text[ADDRESS_TEXT_SIZE];
  return std::string(text, writeNet(address, text));
}

std::string formatNode(const FidoAddress& address) {
  char text[ADDRESS_TEXT_SIZE];
  return std::string(text, writeNode(address, text));
}

}  // namespace arvelt
