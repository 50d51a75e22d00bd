#include "bases/packet_base.h"

#include <cstring>

#include "bases/packet_format.h"
#include "bases/text_lines.h"
#include "common/dates.h"

namespace arvelt {

namespace {

// The longest AREA line looked at; a longer one is text of a netmail.
constexpr int AREA_LINE_MAX = 256;

uint16_t decodeFixed16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

PacketBase::PacketBase(const std::string& path) : path_(path) {}

PacketBase::~PacketBase() { close(); }

void PacketBase::setDamage(const std::string& what) {
  if (damage_.empty()) damage_ = what;
}

int PacketBase::open() {
  if (!file_.open(path_)) {
    setDamage("cannot be opened");
    return -1;
  }
  uint8_t header[PACKET_HEADER_SIZE];
  if (file_.read(header, PACKET_HEADER_SIZE) < PACKET_HEADER_SIZE) {
    setDamage("is shorter than a packet header");
    return -1;
  }
  int version = decodeFixed16(header + PACKET_VERSION_OFFSET);
  if (version != PACKET_VERSION) {
    setDamage("is no type 2 packet (its header gives version " + std::to_string(version) + ")");
    return -1;
  }
  return 1;
}

bool PacketBase::finishText() {
  while (!textEnded_) {
    const uint8_t* data;
    int got = file_.readAvailable(&data, TEXT_PIECE_BLOCK_MAX);
    if (got == 0) break;
    const void* nul = std::memchr(data, 0, static_cast<std::size_t>(got));
    if (nul != nullptr) {
      file_.seek(file_.position() - got + (static_cast<const uint8_t*>(nul) - data));
      textEnded_ = true;
    }
  }
  inText_ = false;
  uint8_t nul;
  if (!textEnded_ || file_.read(&nul, 1) < 1) {
    setDamage("ends inside the text of message " + std::to_string(messageNumber_) + " (at byte " +
              std::to_string(messageStart_) + ")");
    return false;
  }
  return true;
}

bool PacketBase::readClosedText(char* out, int fieldMax, int keepMax, const char* what) {
  // Where the file's buffer holds the whole field (or its NUL), the text
  // is taken there.
  const uint8_t* data;
  int got = file_.readAvailable(&data, fieldMax);
  const void* nul = got > 0 ? std::memchr(data, 0, static_cast<std::size_t>(got)) : nullptr;
  if (nul == nullptr && got < fieldMax) {
    file_.seek(file_.position() - got);
    got = file_.read(fieldBytes_, fieldMax);
    data = fieldBytes_;
    nul = got > 0 ? std::memchr(data, 0, static_cast<std::size_t>(got)) : nullptr;
  }
  if (nul == nullptr) {
    if (got < fieldMax) {
      setDamage("ends inside the header of message " + std::to_string(messageNumber_) +
                " (at byte " + std::to_string(messageStart_) + ")");
    } else {
      setDamage(std::string("has no NUL within the ") + std::to_string(fieldMax) + " bytes of " +
                what + " of message " + std::to_string(messageNumber_) + " (at byte " +
                std::to_string(messageStart_) + ")");
    }
    return false;
  }
  int length = static_cast<int>(static_cast<const uint8_t*>(nul) - data);
  int kept = length < keepMax ? length : keepMax;
  std::memcpy(out, data, static_cast<std::size_t>(kept));
  out[kept] = '\0';
  file_.seek(file_.position() - got + length + 1);
  return true;
}

void PacketBase::readAreaLine(MessageInfo& info) {
  std::strcpy(info.areaTag, PACKET_NETMAIL_TAG);
  int64_t textStart = file_.position();
  const uint8_t* data;
  int got = file_.readAvailable(&data, AREA_LINE_MAX);
  if (got < AREA_LINE_MAX && std::memchr(data, '\r', static_cast<std::size_t>(got)) == nullptr) {
    // The buffer cuts the line, or the text is short: the bytes are read
    // into a field of our own.
    file_.seek(textStart);
    got = file_.read(fieldBytes_, AREA_LINE_MAX);
    data = fieldBytes_;
  }
  file_.seek(textStart);
  std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(got));
  if (!text.starts_with(PACKET_AREA_PREFIX)) return;
  std::size_t end = PACKET_AREA_PREFIX_LENGTH;
  while (end < text.size() && text[end] != '\r' && text[end] != '\0') ++end;
  if (end == text.size() || text[end] != '\r') return;
  file_.seek(textStart + static_cast<int64_t>(end) + 1);
  text = text.substr(PACKET_AREA_PREFIX_LENGTH, end - PACKET_AREA_PREFIX_LENGTH);
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // The stat data file ends its records at an empty tag.
  if (text.empty()) return;
  if (text.size() > AREA_TAG_LENGTH) text = text.substr(0, AREA_TAG_LENGTH);
  std::memcpy(info.areaTag, text.data(), text.size());
  info.areaTag[text.size()] = '\0';
}

int PacketBase::nextMessage(MessageInfo& info) {
  info.areaTag[0] = '\0';
  if (finished_ || !file_.isOpen()) return 0;
  finished_ = true;
  if (inText_ && !finishText()) return 0;
  messageStart_ = file_.position();
  ++messageNumber_;
  uint8_t head[PACKED_HEAD_SIZE + PACKED_DATE_SIZE];
  int got = file_.read(head, 2);
  if (got == 2 && decodeFixed16(head) == 0) return 0;
  if (got < 2) {
    setDamage("ends before its closing zero word (at byte " + std::to_string(messageStart_) + ")");
    return 0;
  }
  if (decodeFixed16(head) != PACKED_MESSAGE_TYPE) {
    setDamage("holds message type " + std::to_string(decodeFixed16(head)) + " at byte " +
              std::to_string(messageStart_) + " where message " + std::to_string(messageNumber_) +
              " or the closing zero word should be");
    return 0;
  }
  if (file_.read(head + 2, sizeof(head) - 2) < static_cast<int>(sizeof(head) - 2)) {
    setDamage("ends inside the header of message " + std::to_string(messageNumber_) + " (at byte " +
              std::to_string(messageStart_) + ")");
    return 0;
  }

  info.clear();
  char date[PACKED_DATE_SIZE + 1];
  copyStoredText(head + PACKED_HEAD_SIZE, PACKED_DATE_SIZE, date, PACKED_DATE_SIZE);
  parseFtsDate(date, info.writtenTime);
  if (!readClosedText(info.toName, PACKED_NAME_FIELD_MAX, NAME_LENGTH, "the addressee's name") ||
      !readClosedText(info.fromName, PACKED_NAME_FIELD_MAX, NAME_LENGTH, "the sender's name") ||
      !readClosedText(info.subject, PACKED_SUBJECT_FIELD_MAX, SUBJECT_LENGTH, "the subject")) {
    return 0;
  }
  inText_ = true;
  textEnded_ = false;
  readAreaLine(info);
  noteTextEnd();
  finished_ = false;
  return 1;
}

int PacketBase::close() {
  file_.close();
  inText_ = false;
  textEnded_ = true;
  return 0;
}

void PacketBase::noteTextEnd() {
  const uint8_t* data;
  uint8_t byte;
  if (file_.readInPlace(&data, &byte, 1) == 1) {
    file_.seek(file_.position() - 1);
    if (data[0] == 0) textEnded_ = true;
  }
}

int PacketBase::readTextLine(char* buffer, int size) {
  buffer[0] = '\0';
  if (textEnded_ || size < 0) return -1;
  int stored = 0;
  bool anything = false;
  while (stored < size) {
    const uint8_t* data;
    int got = file_.readAvailable(&data, size - stored);
    if (got == 0) {
      // The packet ends inside the text; nextMessage tells the damage.
      textEnded_ = true;
      break;
    }
    int run = ordinaryRunLength(data, got, true);
    std::memcpy(buffer + stored, data, static_cast<std::size_t>(run));
    stored += run;
    anything = true;
    if (run < got) {
      file_.seek(file_.position() - got + run);
      if (data[run] == '\r') {
        file_.seek(file_.position() + 1);
      } else {
        textEnded_ = true;
        anything = stored > 0;
      }
      break;
    }
  }
  buffer[stored] = '\0';
  if (stored == size) noteTextEnd();
  return anything ? stored : -1;
}

BufferedText PacketBase::bufferedText() {
  if (textEnded_) return {};
  const uint8_t* data;
  int got = file_.readAvailable(&data, TEXT_PIECE_BLOCK_MAX);
  file_.seek(file_.position() - got);
  if (got == 0) return {};
  BufferedText text;
  text.data = data;
  text.length = got;
  text.nulEndsText = true;
  return text;
}

void PacketBase::skipBufferedText(int64_t length) {
  file_.seek(file_.position() + length);
  noteTextEnd();
}

}  // namespace arvelt
