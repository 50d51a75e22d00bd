#include "support/squish_writer.h"

#include <fstream>

namespace arvelt::testing {

namespace {

constexpr std::size_t BASE_HEADER_SIZE = 256;
constexpr std::size_t FRAME_HEADER_SIZE = 28;
constexpr std::size_t MESSAGE_HEADER_SIZE = 238;
constexpr uint32_t FRAME_ID = 0xAFAE4453u;

void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// A fixed-size field: the text cut to |size| bytes, NUL-padded.
std::string field(const std::string& text, std::size_t size) {
  // A text of |size| bytes or more fills the field and leaves no closing NUL.
  std::string bytes = text.substr(0, size);
  bytes.resize(size, '\0');
  return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The frame of |message| at |offset|: frame header, message header, control
// information and text. The frame links to the one at |previous| and, unless
// it is the |last|, to the one right behind it.
std::string squishFrame(const SquishMessage& message, uint32_t offset, uint32_t previous,
                        bool last) {
  uint32_t messageLength =
      static_cast<uint32_t>(MESSAGE_HEADER_SIZE + message.control.size() + message.text.size());
  uint32_t controlLength = message.controlLength ? *message.controlLength
                                                 : static_cast<uint32_t>(message.control.size());
  std::string frame;
  put32(frame, FRAME_ID);
  put32(frame, last ? 0 : offset + static_cast<uint32_t>(FRAME_HEADER_SIZE) + messageLength);
  put32(frame, previous);
  put32(frame, messageLength);  // frame length
  put32(frame, messageLength);
  put32(frame, controlLength);
  put16(frame, 0);  // frame type: normal
  put16(frame, 0);

  put32(frame, 0);  // attributes
  frame += field(message.from, 36) + field(message.to, 36) + field(message.subject, 72);
  // The origin address (zone, net, node, point), then the destination,
  // packed dates, links and number.
  for (uint16_t part : message.origin) put16(frame, part);
  frame += std::string(62, '\0');
  frame += field(message.date, 20);
  return frame + message.control + message.text;
}

// Base header: its size first, as Squish stores it, the rest zero.
std::string squishBaseHeader() {
  std::string header;
  put32(header, BASE_HEADER_SIZE);
  header.resize(BASE_HEADER_SIZE, '\0');
  return header;
}

}  // namespace

std::string squishIndexRecord(uint32_t frameOffset, uint32_t messageNumber) {
  std::string record;
  put32(record, frameOffset);
  put32(record, messageNumber);
  put32(record, 0x12345678u);  // addressee hash, never read
  return record;
}

SquishArea squishArea(const std::vector<SquishMessage>& messages) {
  SquishArea area;
  area.data = squishBaseHeader();
  for (std::size_t i = 0; i < messages.size(); ++i) {
    uint32_t offset = static_cast<uint32_t>(area.data.size());
    // 0 cannot be mistaken for a frame, since the base header occupies that offset.
    uint32_t previous = area.frameOffsets.empty() ? 0 : area.frameOffsets.back();
    area.data += squishFrame(messages[i], offset, previous, i + 1 == messages.size());
    area.frameOffsets.push_back(offset);
    area.index += squishIndexRecord(offset, static_cast<uint32_t>(i + 1));
  }
  return area;
}

void writeSquishArea(const std::string& directory, const std::string& name,
                     const SquishArea& area) {
  writeBytes(directory + "/" + name + ".sqd", area.data);
  writeBytes(directory + "/" + name + ".sqi", area.index);
}

SquishAreaWriter::SquishAreaWriter(const std::string& directory, const std::string& name)
    : data_(directory + "/" + name + ".sqd"), index_(directory + "/" + name + ".sqi") {
  data_.write(squishBaseHeader());
  size_ = BASE_HEADER_SIZE;
}

SquishAreaWriter::~SquishAreaWriter() { finish(); }

void SquishAreaWriter::add(const SquishMessage& message) {
  if (finished_) return;
  // The held message now has a successor, so its frame is written with a forward link, before the
  // held fields are overwritten.
  if (count_ > 0) data_.write(squishFrame(held_, heldOffset_, heldPrevious_, false));
  // Must take the old heldOffset_ before the next line moves it to the new frame.
  heldPrevious_ = count_ > 0 ? heldOffset_ : 0;
  heldOffset_ = size_;
  held_ = message;
  ++count_;
  // Has to equal the size of the frame squishFrame will build, or the links and index offsets
  // would miss the frames that follow.
  size_ += static_cast<uint32_t>(FRAME_HEADER_SIZE + MESSAGE_HEADER_SIZE + message.control.size() +
                                 message.text.size());
  index_.write(squishIndexRecord(heldOffset_, count_));
}

bool SquishAreaWriter::finish() {
  if (finished_) return ok_;
  finished_ = true;
  // With no messages nothing is held, and the data file keeps just its base header.
  if (count_ > 0) data_.write(squishFrame(held_, heldOffset_, heldPrevious_, true));
  bool dataOk = data_.close();
  bool indexOk = index_.close();
  ok_ = dataOk && indexOk;
  return ok_;
}

}  // namespace arvelt::testing
