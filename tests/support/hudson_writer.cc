/*
 * Builds the three files of a Hudson message base from message descriptions, either in memory or
 * streamed to disk. Both routes use the same helpers for index record, header and text blocks, so
 * their bytes agree. Messages are numbered from 1 in the order given, while text blocks count from
 * 0. Each header points at its message's first block, so the running block count must be read
 * before that message's text is added. Override values replace single stored bytes or numbers and
 * leave the surrounding layout intact.
 */
#include "support/hudson_writer.h"

#include <fstream>

namespace arvelt::testing {

namespace {

constexpr std::size_t HEADER_SIZE = 187;
constexpr std::size_t BLOCK_SIZE = 256;
constexpr std::size_t BLOCK_TEXT = 255;

// Low byte first; bits above the sixteenth are dropped, so 65536 is stored as 0.
void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// A length-prefixed field of |size| bytes: the length byte (|length| when
// given), then the text cut to size - 1 characters, NUL-padded.
std::string countedField(const std::string& text, std::size_t size,
                         std::optional<uint8_t> length = {}) {
  // An override changes the length byte alone: with size 36 and length 200, the byte says 200 but
  // at most 35 characters follow.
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

// The index record of |message|, numbered |number|.
std::string hudsonIndexBytes(const HudsonMessage& message, uint16_t number) {
  // The overrides reach only the index record; the header keeps the true number and has its own
  // board override.
  return hudsonIndexRecord(
      message.indexNumber ? *message.indexNumber : number,
      message.indexBoard ? *message.indexBoard : static_cast<uint8_t>(message.board));
}

// The text blocks of |text|: as many as it needs, at least one, so that no
// message shares a block; the last is padded with NULs.
std::string hudsonTextBlocks(const std::string& text) {
  std::string blocks;
  // The blocks.empty() test gives an empty text one pass, yielding a block of length 0. A text of
  // 256 bytes gives two blocks, with lengths 255 and 1.
  for (std::size_t at = 0; at < text.size() || blocks.empty(); at += BLOCK_TEXT) {
    std::string piece = text.substr(at, BLOCK_TEXT);
    std::string block(1, static_cast<char>(piece.size()));
    block += piece;
    block.resize(BLOCK_SIZE, '\0');
    blocks += block;
  }
  return blocks;
}

// The header of message |number|, whose text takes |blocks| blocks from
// |firstBlock| on.
std::string hudsonHeader(const HudsonMessage& message, uint16_t number, std::size_t firstBlock,
                         std::size_t blocks) {
  uint8_t board = static_cast<uint8_t>(message.board);
  std::string header;
  put16(header, number);
  header.append(6, '\0');  // reply links and times read
  put16(header, static_cast<uint32_t>(firstBlock));
  put16(header, static_cast<uint32_t>(blocks));
  // Destination net and node, origin net and node, zones and cost.
  header.append(4, '\0');
  put16(header, message.originNet);
  put16(header, message.originNode);
  header.append(4, '\0');
  header += static_cast<char>(message.attributes);
  header += '\0';  // network attributes
  header += static_cast<char>(message.headerBoard ? *message.headerBoard : board);
  header += countedField(message.time, 6);
  header += countedField(message.date, 9);
  header += countedField(message.to, 36, message.toLength);
  header += countedField(message.from, 36, message.fromLength);
  header += countedField(message.subject, 73, message.subjectLength);
  // The fields above already add up to 187 bytes: 27 before the time, then 6 + 9 + 36 + 36 + 73. A
  // changed field width would shift the later fields.
  header.resize(HEADER_SIZE, '\0');
  return header;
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
    area.index += hudsonIndexBytes(message, number);
    // Taken before the append, so it is the index of the block about to be written.
    std::size_t firstBlock = area.text.size() / BLOCK_SIZE;
    std::string blocks = hudsonTextBlocks(message.text);
    area.text += blocks;
    area.header += hudsonHeader(message, number, firstBlock, blocks.size() / BLOCK_SIZE);
  }
  return area;
}

void writeHudsonArea(const std::string& directory, const HudsonArea& area, bool upperCase) {
  writeBytes(directory + (upperCase ? "/MSGIDX.BBS" : "/msgidx.bbs"), area.index);
  writeBytes(directory + (upperCase ? "/MSGHDR.BBS" : "/msghdr.bbs"), area.header);
  writeBytes(directory + (upperCase ? "/MSGTXT.BBS" : "/msgtxt.bbs"), area.text);
}

HudsonAreaWriter::HudsonAreaWriter(const std::string& directory)
    : index_(directory + "/msgidx.bbs"),
      header_(directory + "/msghdr.bbs"),
      text_(directory + "/msgtxt.bbs") {}

HudsonAreaWriter::~HudsonAreaWriter() { finish(); }

std::size_t HudsonAreaWriter::blocksOf(const HudsonMessage& message) {
  // Rounds up, and must agree with hudsonTextBlocks: 255 bytes take 1 block, 256 take 2, and an
  // empty text still takes 1.
  std::size_t blocks = (message.text.size() + BLOCK_TEXT - 1) / BLOCK_TEXT;
  return blocks == 0 ? 1 : blocks;
}

void HudsonAreaWriter::add(const HudsonMessage& message) {
  // After finish() the files are closed, so a late message is ignored and the counts stay put.
  if (finished_) return;
  ++count_;
  uint16_t number = static_cast<uint16_t>(count_);
  index_.write(hudsonIndexBytes(message, number));
  std::string blocks = hudsonTextBlocks(message.text);
  text_.write(blocks);
  // blocks_ still excludes this message here, which makes it the first block's number.
  header_.write(hudsonHeader(message, number, blocks_, blocks.size() / BLOCK_SIZE));
  blocks_ += blocks.size() / BLOCK_SIZE;
}

bool HudsonAreaWriter::finish() {
  if (finished_) return ok_;
  finished_ = true;
  // Each close runs before the results are combined; chaining the calls with && would skip the
  // remaining files after a failure.
  bool indexOk = index_.close();
  bool headerOk = header_.close();
  bool textOk = text_.close();
  ok_ = indexOk && headerOk && textOk;
  return ok_;
}

}  // namespace arvelt::testing
