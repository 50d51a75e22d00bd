#include "common/fido_address.h"

namespace arvelt {

namespace {

constexpr std::size_t DOMAIN_LENGTH = 32;

// Reads the decimal number at the front of |text| into |value| and drops
// it from |text|: at least one digit, the value at most 65535.
bool takeNumber(std::string_view& text, uint16_t& value) {
  std::size_t digits = 0;
  uint32_t number = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<uint32_t>(text[digits] - '0');
    if (number > 0xFFFF) return false;
    ++digits;
  }
  if (digits == 0) return false;
  value = static_cast<uint16_t>(number);
  text.remove_prefix(digits);
  return true;
}

bool takeChar(std::string_view& text, char wanted) {
  if (text.empty() || text.front() != wanted) return false;
  text.remove_prefix(1);
  return true;
}

bool isDomainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

}  // namespace

std::optional<FidoAddress> parseFidoAddress(std::string_view text) {
  FidoAddress address;
  if (!takeNumber(text, address.zone) || address.zone == 0 || !takeChar(text, ':') ||
      !takeNumber(text, address.net) || !takeChar(text, '/') || !takeNumber(text, address.node)) {
    return std::nullopt;
  }
  if (takeChar(text, '.') && !takeNumber(text, address.point)) return std::nullopt;
  if (takeChar(text, '@')) {
    if (text.empty() || text.size() > DOMAIN_LENGTH) return std::nullopt;
    for (char c : text) {
      if (!isDomainChar(c)) return std::nullopt;
    }
    text = {};
  }
  if (!text.empty()) return std::nullopt;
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
