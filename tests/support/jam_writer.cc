/*
 * Turns messages into the three files of a JAM area, either in memory as strings or straight to
 * disk one message at a time. Both routes take their bytes from the same helpers for base header,
 * message header and index record, which keeps their output identical. The sizes of the header and
 * text data before a message is appended are the offsets stored for it, so they must be read first
 * and advanced afterwards.
 */
#include "support/jam_writer.h"

#include <fstream>

namespace arvelt::testing {

namespace {

constexpr std::size_t BASE_HEADER_SIZE = 1024;
constexpr uint32_t NO_MESSAGE = 0xFFFFFFFFu;

// Appends the low 16 bits, low byte first whatever the host's byte order: 0x0102 becomes 02 01.
void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// The addressee checksum JAM stores: CRC-32 of the lower-case name.
uint32_t nameChecksum(const std::string& name) {
  // There is no final inversion, so an empty name ends as 0xFFFFFFFF, which the return below turns
  // into 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte + 32);
    crc ^= byte;
    // The bracketed subtraction gives all ones for a set low bit and zero otherwise, so the
    // polynomial is applied only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  // Never the mark of a record without a message.
  return crc == NO_MESSAGE ? 0 : crc;
}

std::string subfieldBytes(const JamSubfield& subfield) {
  std::string bytes;
  put16(bytes, subfield.id);
  put16(bytes, 0);
  // Only the length field takes the declared value; the data still follows whole, so the two can
  // be made to disagree.
  put32(bytes, subfield.declaredLength ? *subfield.declaredLength
                                       : static_cast<uint32_t>(subfield.data.size()));
  return bytes + subfield.data;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string jamBaseHeader() {
  std::string header = "JAM";
  header.resize(BASE_HEADER_SIZE, '\0');
  return header;
}

// The header of message |number| (fixed part and subfields), its text
// stored at |textOffset| of the .jdt file.
std::string jamHeader(const JamMessage& message, uint32_t number, uint32_t textOffset) {
  std::string subfields;
  if (message.subfields.empty()) {
    subfields += subfieldBytes({JAM_FROM_ID, message.from, std::nullopt});
    subfields += subfieldBytes({JAM_TO_ID, message.to, std::nullopt});
    subfields += subfieldBytes({JAM_SUBJECT_ID, message.subject, std::nullopt});
  } else {
    for (const JamSubfield& subfield : message.subfields) subfields += subfieldBytes(subfield);
  }
  // The explicit count keeps the literal's closing NUL as the fourth signature byte.
  std::string fixed = std::string("JAM", 4);
  put16(fixed, 1);  // revision
  put16(fixed, 0);
  put32(fixed,
        message.subfieldLength ? *message.subfieldLength : static_cast<uint32_t>(subfields.size()));
  fixed += std::string(24, '\0');  // times read, checksums, reply links
  put32(fixed, message.writtenSeconds);
  put32(fixed, message.writtenSeconds + 60);   // received
  put32(fixed, message.writtenSeconds + 120);  // processed
  put32(fixed, number);                        // message number
  put32(fixed, 0);                             // attributes
  put32(fixed, 0);
  put32(fixed, message.textOffset ? *message.textOffset : textOffset);
  put32(fixed,
        message.textLength ? *message.textLength : static_cast<uint32_t>(message.text.size()));
  put32(fixed, 0);  // password checksum
  put32(fixed, 0);  // cost
  return fixed + subfields;
}

// The index record of |message|, whose header is at |headerOffset|.
std::string jamIndexRecord(const JamMessage& message, uint32_t headerOffset) {
  std::string record;
  // The checksum comes from the to field even when explicit subfields replace the names in the
  // header.
  put32(record, message.deletedIndex ? NO_MESSAGE : nameChecksum(message.to));
  put32(record, message.headerOffset ? *message.headerOffset : headerOffset);
  return record;
}

}  // namespace

JamArea jamArea(const std::vector<JamMessage>& messages) {
  JamArea area;
  area.header = jamBaseHeader();
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const JamMessage& message = messages[i];
    // The first header lies at 1024. With one-letter names and subject its subfields take 3 * 9 =
    // 27 bytes, so the header has 76 + 27 = 103 and the next begins at 1127.
    uint32_t offset = static_cast<uint32_t>(area.header.size());
    area.header +=
        jamHeader(message, static_cast<uint32_t>(i + 1), static_cast<uint32_t>(area.text.size()));
    area.text += message.text;
    area.headerOffsets.push_back(offset);
    area.index += jamIndexRecord(message, offset);
  }
  return area;
}

void writeJamArea(const std::string& directory, const std::string& name, const JamArea& area) {
  writeBytes(directory + "/" + name + ".jhr", area.header);
  writeBytes(directory + "/" + name + ".jdt", area.text);
  writeBytes(directory + "/" + name + ".jdx", area.index);
}

JamAreaWriter::JamAreaWriter(const std::string& directory, const std::string& name)
    : header_(directory + "/" + name + ".jhr"),
      text_(directory + "/" + name + ".jdt"),
      index_(directory + "/" + name + ".jdx") {
  header_.write(jamBaseHeader());
  headerSize_ = BASE_HEADER_SIZE;
}

JamAreaWriter::~JamAreaWriter() { finish(); }

void JamAreaWriter::add(const JamMessage& message) {
  if (finished_) return;
  // Counted before the header is built, so numbers start at 1 as in jamArea.
  ++count_;
  std::string header = jamHeader(message, count_, textSize_);
  header_.write(header);
  text_.write(message.text);
  index_.write(jamIndexRecord(message, headerSize_));
  // Moves on by the bytes really written, not by any damaged length, so later offsets stay true.
  headerSize_ += static_cast<uint32_t>(header.size());
  textSize_ += static_cast<uint32_t>(message.text.size());
}

bool JamAreaWriter::finish() {
  if (finished_) return ok_;
  finished_ = true;
  // Each close has its own statement, so a failure in one file cannot skip closing the others.
  bool headerOk = header_.close();
  bool textOk = text_.close();
  bool indexOk = index_.close();
  ok_ = headerOk && textOk && indexOk;
  return ok_;
}

}  // namespace arvelt::testing
