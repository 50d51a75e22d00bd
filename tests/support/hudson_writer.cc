#include "support/hudson_writer.h"

#include <fstream>

namespace arvelt::testing {

namespace {

constexpr std::size_t HEADER_SIZE = 187;
constexpr std::size_t BLOCK_SIZE = 256;
constexpr std::size_t BLOCK_TEXT = 255;

void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// A length-prefixed field of |size| bytes: the length byte (|length| when
// given), then the text cut to size - 1 characters, NUL-padded.
std::string countedField(const std::string& text, std::size_t size,
                         std::optional<uint8_t> length = {}) {
  std::string characters = text.substr(0, size - 1);
  std::string bytes(1, static_cast<char>(length ? *length : characters.size()));
  bytes += characters;
  bytes.resize(size, '\0');
  return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::string hudsonIndexRecord(uint16_t messageNumber, uint8_t board) {
  std::string record;
  put16(record, messageNumber);
  record += static_cast<char>(board);
  return record;
}

HudsonArea hudsonArea(const std::vector<HudsonMessage>& messages) {
  HudsonArea area;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const HudsonMessage& message = messages[i];
    uint16_t number = static_cast<uint16_t>(i + 1);
    uint8_t board = static_cast<uint8_t>(message.board);
    area.index += hudsonIndexRecord(message.indexNumber ? *message.indexNumber : number,
                                    message.indexBoard ? *message.indexBoard : board);

    std::size_t firstBlock = area.text.size() / BLOCK_SIZE;
    std::size_t blocks = 0;
    // An empty text still has its block, so that no message shares one.
    for (std::size_t at = 0; at < message.text.size() || blocks == 0; at += BLOCK_TEXT) {
      std::string piece = message.text.substr(at, BLOCK_TEXT);
      std::string block(1, static_cast<char>(piece.size()));
      block += piece;
      block.resize(BLOCK_SIZE, '\0');
      area.text += block;
      ++blocks;
    }

    std::string header;
    put16(header, number);
    header.append(6, '\0');  // reply links and times read
    put16(header, static_cast<uint32_t>(firstBlock));
    put16(header, static_cast<uint32_t>(blocks));
    header.append(12, '\0');  // addresses, zones, cost
    header += static_cast<char>(message.attributes);
    header += '\0';  // network attributes
    header += static_cast<char>(message.headerBoard ? *message.headerBoard : board);
    header += countedField(message.time, 6);
    header += countedField(message.date, 9);
    header += countedField(message.to, 36, message.toLength);
    header += countedField(message.from, 36, message.fromLength);
    header += countedField(message.subject, 73, message.subjectLength);
    header.resize(HEADER_SIZE, '\0');
    area.header += header;
  }
  return area;
}

void writeHudsonArea(const std::string& directory, const HudsonArea& area, bool upperCase) {
  writeBytes(directory + (upperCase ? "/MSGIDX.BBS" : "/msgidx.bbs"), area.index);
  writeBytes(directory + (upperCase ? "/MSGHDR.BBS" : "/msghdr.bbs"), area.header);
  writeBytes(directory + (upperCase ? "/MSGTXT.BBS" : "/msgtxt.bbs"), area.text);
}

}  // namespace arvelt::testing
