#ifndef ARVELT_TESTS_SUPPORT_PACKET_WRITER_H_
#define ARVELT_TESTS_SUPPORT_PACKET_WRITER_H_

// Writes FidoNet packets for tests: a 58-byte header (type 2+, or the
// 2.2 layout of points and domains), packed messages of a 14-byte head
// (message type 2, nodes, nets, attributes, cost), a 20-byte date field,
// the addressee, sender and subject each closed by a NUL, and the text
// closed by a NUL; then the closing zero word.

#include <cstdint>
#include <string>
#include <vector>

namespace arvelt::testing {

struct PacketMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string date = "03 Jun 96  00:24:24";  // stored in 20 bytes, NUL-padded
  std::string text;                          // stored as given, then a NUL
  uint16_t type = 2;                         // damage: another message type
};

// The 58-byte header: type 2+ (its date and baud fields, capability word
// 1) or, with |typeTwoTwo|, the 2.2 layout (subversion 2 at offset 16).
// |version| is the word at offset 18.
std::string packetHeader(bool typeTwoTwo = false, uint16_t version = 2);

// One packed message.
std::string packedMessage(const PacketMessage& message);

// A whole packet of |messages| behind a type 2+ header and before the
// closing zero word.
std::string packetBytes(const std::vector<PacketMessage>& messages);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_PACKET_WRITER_H_
