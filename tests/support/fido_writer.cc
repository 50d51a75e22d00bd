#include "support/fido_writer.h"

#include <fstream>

namespace arvelt::testing {

namespace {

// A fixed-size field: the text cut to |size| bytes, NUL-padded.
std::string field(const std::string& text, std::size_t size) {
  // A text that fills the field leaves no closing NUL.
  std::string bytes = text.substr(0, size);
  bytes.resize(size, '\0');
  return bytes;
}

}  // namespace

std::string fidoMessageBytes(const FidoMessage& message) {
  std::string bytes = field(message.from, 36) + field(message.to, 36) + field(message.subject, 72) +
                      field(message.date, 20);
  // Times read, destination node, origin node, cost, origin net, then the
  // destination net, dates, reply links and attributes.
  std::string rest(26, '\0');
  rest[4] = static_cast<char>(message.originNode & 0xFF);
  rest[5] = static_cast<char>(message.originNode >> 8);
  rest[8] = static_cast<char>(message.originNet & 0xFF);
  rest[9] = static_cast<char>(message.originNet >> 8);
  return bytes + rest + message.text;
}

void writeFidoMessage(const std::string& directory, const std::string& name,
                      const FidoMessage& message) {
  std::ofstream out(directory + "/" + name, std::ios::binary);
  out << fidoMessageBytes(message);
}

}  // namespace arvelt::testing
