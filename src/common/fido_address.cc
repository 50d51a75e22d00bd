#include "common/fido_address.h"

namespace arvelt {

namespace {

constexpr std::size_t DOMAIN_LENGTH = 32;

// Reads the decimal number at |at| into |value| and moves |at| past it:
// at least one digit, the value at most 65535.
bool takeNumber(const char*& at, const char* end, uint16_t& value) {
  const char* start = at;
  uint32_t number = 0;
  while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
    number = number * 10 + static_cast<uint32_t>(*at - '0');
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
  if (takeChar(at, end, '.') && !takeNumber(at, end, address.point)) return std::nullopt;
  if (takeChar(at, end, '@')) {
    if (at == end || static_cast<std::size_t>(end - at) > DOMAIN_LENGTH) return std::nullopt;
    for (; at < end; ++at) {
      if (!isDomainChar(*at)) return std::nullopt;
    }
  }
  if (at != end) return std::nullopt;
  return address;
}

std::string formatNet(const FidoAddress& address) {
  std::string net = std::to_string(address.net);
  return address.zone == 0 ? net : std::to_string(address.zone) + ":" + net;
}

std::string formatNode(const FidoAddress& address) {
  std::string node = formatNet(address) + "/" + std::to_string(address.node);
  return address.point == 0 ? node : node + "." + std::to_string(address.point);
}

}  // namespace arvelt
