#ifndef ARVELT_BASES_PACKET_FORMAT_H_
#define ARVELT_BASES_PACKET_FORMAT_H_

// Offsets and sizes of a FidoNet mail packet (type 2, 2+ and 2.2) as the
// packet reader uses them; numbers are little-endian.

namespace arvelt {

// Packet header, 58 bytes. The three kinds differ in what they keep in it
// (date and baud, or points and domains), but all hold the packet version
// 2 in the word at offset 18; nothing else of the header is read.
constexpr int PACKET_HEADER_SIZE = 58;
constexpr int PACKET_VERSION_OFFSET = 18;
constexpr int PACKET_VERSION = 2;

// Packed message: message type 2 (2 bytes), origin and destination node and
// net, attributes and cost (12 bytes), the date text in a fixed field of 20
// bytes, then three texts closed by a NUL each: addressee (at most 36 bytes
// with the NUL), sender (36) and subject (72), then the message text up to
// its NUL. A message type of 0 (the closing zero word) ends the packet.
constexpr int PACKED_MESSAGE_TYPE = 2;
constexpr int PACKED_HEAD_SIZE = 14;
constexpr int PACKED_DATE_SIZE = 20;
constexpr int PACKED_NAME_FIELD_MAX = 36;
constexpr int PACKED_SUBJECT_FIELD_MAX = 72;

// The first line of an echomail text names its area: "AREA:" and the tag.
constexpr char PACKET_AREA_PREFIX[] = "AREA:";
constexpr int PACKET_AREA_PREFIX_LENGTH = 5;
// The area tag of a message without an AREA line.
constexpr char PACKET_NETMAIL_TAG[] = "NETMAIL";

}  // namespace arvelt

#endif  // ARVELT_BASES_PACKET_FORMAT_H_
