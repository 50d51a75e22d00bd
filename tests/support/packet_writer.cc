#include "support/packet_writer.h"

namespace arvelt::testing {

namespace {

void put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

}  // namespace

std::string packetHeader(bool typeTwoTwo, uint16_t version) {
  std::string header;
  put16(header, 100);  // origin node
  put16(header, 200);  // destination node
  if (typeTwoTwo) {
    put16(header, 0);        // origin point
    put16(header, 0);        // destination point
    header.append(8, '\0');  // reserved
    put16(header, 2);        // subversion
  } else {
    for (uint16_t field : {2025, 0, 11, 3, 0, 0}) put16(header, field);  // date, time
    put16(header, 0);                                                    // baud
  }
  put16(header, version);
  put16(header, 201);      // origin net
  put16(header, 201);      // destination net
  header += '\xFE';        // product code
  header += '\x01';        // revision
  header.append(8, '\0');  // password
  put16(header, 2);        // origin zone
  put16(header, 2);        // destination zone
  if (typeTwoTwo) {
    header += std::string("fidonet\0", 8);
    header += std::string("fidonet\0", 8);
    header.append(4, '\0');  // product data
  } else {
    put16(header, 0);       // auxiliary net
    put16(header, 0x0100);  // capability word, byte-swapped copy
    header.append(2, '\0');
    put16(header, 0x0001);  // capability word
    put16(header, 2);
    put16(header, 2);
    header.append(8, '\0');  // points and product data
  }
  return header;
}

std::string packedMessage(const PacketMessage& message) {
  std::string packed;
  put16(packed, message.type);
  for (uint16_t field : {100, 200, 201, 201, 0, 0}) put16(packed, field);
  std::string date = message.date.substr(0, 20);
  date.resize(20, '\0');
  packed += date;
  packed += message.to + '\0';
  packed += message.from + '\0';
  packed += message.subject + '\0';
  packed += message.text + '\0';
  return packed;
}

std::string packetBytes(const std::vector<PacketMessage>& messages) {
  std::string packet = packetHeader();
  for (const PacketMessage& message : messages) packet += packedMessage(message);
  packet.append(2, '\0');
  return packet;
}

}  // namespace arvelt::testing
