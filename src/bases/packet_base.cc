/*
 * Walks a packet front to back as a chain of messages, with position_ as the one cursor into a
 * window on the file's buffer. open checks the packet header and steps over it; nextMessage then
 * passes what is left of the previous text, decodes the next header and takes the AREA line off
 * the text. nextTextPiece, or bufferedText with skipBufferedText, gives the rest. inText_,
 * textEnded_ and atNul_ carry the reading state over to the next nextMessage, so a caller may
 * leave a text half read.
 */
#include "bases/packet_base.h"

#include <cstring>

#include "bases/packet_format.h"
#include "bases/text_lines.h"
#include "common/dates.h"
#include "common/little_endian.h"

namespace arvelt {

namespace {

// The longest AREA line looked at; a longer one is text of a netmail.
constexpr int AREA_LINE_MAX = 256;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

PacketBase::PacketBase(const std::string& path) : path_(path) {}

PacketBase::~PacketBase() { close(); }

// The first reason is kept, as later failures may only follow from it.
void PacketBase::setDamage(const std::string& what) {
  if (damage_.empty()) damage_ = what;
}

std::string PacketBase::where() const {
  return "message " + std::to_string(messageNumber_) + " (at byte " +
         std::to_string(messageStart_) + ")";
}

bool PacketBase::refill() {
  // Emptied before the seek, so that a failed one leaves no old bytes that available() would still
  // count.
  windowLength_ = 0;
  if (!file_.seek(position_)) return false;
  windowLength_ = file_.readAvailable(&window_, TEXT_PIECE_BLOCK_MAX);
  windowStart_ = position_;
  return windowLength_ > 0;
}

int64_t PacketBase::look(const uint8_t*& data, uint8_t* copy, int length) {
  if (available() < length && !refill()) return 0;
  if (available() >= length) {
    data = here();
    return length;
  }
  // The file's buffer ends inside the field: its bytes are copied.
  file_.seek(position_);
  int got = file_.read(copy, length);
  // The emptied window makes the next access refill. Once a caller has moved position_ on, say by
  // 58, available() gives -58, so tests for an empty window must be <= 0.
  windowLength_ = 0;
  data = copy;
  return got;
}

int PacketBase::open() {
  if (!file_.open(path_)) {
    setDamage("cannot be opened");
    return -1;
  }
  uint8_t copy[PACKET_HEADER_SIZE];
  const uint8_t* header;
  if (look(header, copy, PACKET_HEADER_SIZE) < PACKET_HEADER_SIZE) {
    setDamage("is shorter than a packet header");
    return -1;
  }
  int version = decodeFixed16(header + PACKET_VERSION_OFFSET);
  if (version != PACKET_VERSION) {
    setDamage("is no type 2 packet (its header gives version " + std::to_string(version) + ")");
    return -1;
  }
  position_ += PACKET_HEADER_SIZE;
  return 1;
}

// Works from any point of the text. With atNul_ set the position already stands at the NUL and
// only the step over it remains; otherwise the unread rest is searched window by window.
bool PacketBase::finishText() {
  inText_ = false;
  textEnded_ = true;
  if (!atNul_) {
    for (;;) {
      if (available() <= 0 && !refill()) {
        setDamage("ends inside the text of " + where());
        return false;
      }
      const void* nul = std::memchr(here(), 0, static_cast<std::size_t>(available()));
      if (nul != nullptr) {
        position_ += static_cast<const uint8_t*>(nul) - here();
        break;
      }
      position_ += available();
    }
  }
  atNul_ = false;
  ++position_;
  return true;
}

bool PacketBase::readClosedText(char* out, int fieldMax, int keepMax, const char* what) {
  const uint8_t* data = nullptr;
  if (available() < fieldMax) refill();
  int64_t got = available();
  if (got > fieldMax) got = fieldMax;
  const void* nul = got > 0 ? std::memchr(here(), 0, static_cast<std::size_t>(got)) : nullptr;
  if (nul != nullptr) {
    data = here();
  } else {
    got = look(data, fieldBytes_, fieldMax);
    nul = got > 0 ? std::memchr(data, 0, static_cast<std::size_t>(got)) : nullptr;
  }
  if (nul == nullptr) {
    if (got < fieldMax) {
      setDamage("ends inside the header of " + where());
    } else {
      setDamage(std::string("has no NUL within the ") + std::to_string(fieldMax) + " bytes of " +
                what + " of " + where());
    }
    return false;
  }
  // A NUL within a 36-byte name field lies at index 35 at the latest, so length is at most 35 and
  // the name fits whole. Where a text is cut, the position still moves by its full length.
  int length = static_cast<int>(static_cast<const uint8_t*>(nul) - data);
  int kept = length < keepMax ? length : keepMax;
  std::memcpy(out, data, static_cast<std::size_t>(kept));
  out[kept] = '\0';
  position_ += length + 1;
  return true;
}

void PacketBase::readAreaLine(MessageInfo& info) {
  std::strcpy(info.areaTag, PACKET_NETMAIL_TAG);
  if (available() < AREA_LINE_MAX) refill();
  const uint8_t* data = here();
  // At most 256 bytes, which is also the size of fieldBytes_, where look may copy them: a larger
  // AREA_LINE_MAX needs a larger array.
  int64_t got = available() < AREA_LINE_MAX ? available() : AREA_LINE_MAX;
  if (got < AREA_LINE_MAX && std::memchr(data, '\r', static_cast<std::size_t>(got)) == nullptr) {
    // The window cuts the line, or the text is short.
    got = look(data, fieldBytes_, AREA_LINE_MAX);
  }
  std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(got));
  if (!text.starts_with(PACKET_AREA_PREFIX)) return;
  // The bytes looked at may run on into the next message, so a NUL stops the search too. A line
  // without a CR before it stays in the text.
  std::size_t end = PACKET_AREA_PREFIX_LENGTH;
  while (end < text.size() && text[end] != '\r' && text[end] != '\0') ++end;
  if (end == text.size() || text[end] != '\r') return;
  // For "AREA:TEST" and a CR, end is 9: the position moves by 10 and the tag is the 4 bytes from 5
  // on. A line with a blank tag is consumed as well, but the message stays netmail.
  position_ += static_cast<int64_t>(end) + 1;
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
  // Set ahead of the checks and taken back only on success, so that after any early return the
  // following calls give 0 too.
  finished_ = true;
  if (inText_ && !finishText()) return 0;
  messageStart_ = position_;
  ++messageNumber_;
  uint8_t copy[PACKED_HEAD_SIZE + PACKED_DATE_SIZE];
  const uint8_t* head;
  // Asks for 34 bytes, though the closing zero word is only 2. Fewer is therefore normal at the
  // packet's end, and the zero word must be tested before the short read counts as damage.
  int64_t got = look(head, copy, sizeof(copy));
  if (got >= 2 && decodeFixed16(head) == 0) return 0;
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
  if (got < static_cast<int64_t>(sizeof(copy))) {
    setDamage("ends inside the header of " + where());
    return 0;
  }

  // Every field is set below; the ones a packet does not supply are zero.
  // (A whole clear() of the record would write as many bytes again as
  // the packet holds.)
  std::memset(&info.receivedTime, 0, sizeof(info.receivedTime));
  info.textSize = 0;
  // The date is read where it lies, as far as its NUL.
  const char* date = reinterpret_cast<const char*>(head + PACKED_HEAD_SIZE);
  // Must come before readClosedText, which may refill the window that head points into. The field
  // need not hold a NUL, hence the bound of 20.
  parseFtsDate(date, strnlen(date, PACKED_DATE_SIZE), info.writtenTime);
  position_ += sizeof(copy);
  if (!readClosedText(info.toName, PACKED_NAME_FIELD_MAX, NAME_LENGTH, "the addressee's name") ||
      !readClosedText(info.fromName, PACKED_NAME_FIELD_MAX, NAME_LENGTH, "the sender's name") ||
      !readClosedText(info.subject, PACKED_SUBJECT_FIELD_MAX, SUBJECT_LENGTH, "the subject")) {
    return 0;
  }
  inText_ = true;
  textEnded_ = false;
  atNul_ = false;
  readAreaLine(info);
  // Only after the AREA line is gone does the position show whether the text is empty; if so,
  // nextTextPiece gives false at once.
  noteTextEnd();
  finished_ = false;
  return 1;
}

int PacketBase::close() {
  file_.close();
  windowLength_ = 0;
  inText_ = false;
  textEnded_ = true;
  return 0;
}

// At the end of the file the flags stay as they are, which leaves it to finishText to record the
// missing NUL.
void PacketBase::noteTextEnd() {
  if (available() <= 0 && !refill()) return;
  if (*here() == 0) atNul_ = textEnded_ = true;
}

bool PacketBase::nextTextPiece(std::string_view& piece, int size) {
  piece = std::string_view();
  if (textEnded_ || size < 0) return false;
  PieceRuns runs(pieceAside_, size);
  bool anything = false;
  while (runs.stored() < size) {
    if (available() <= 0) {
      // The runs gathered so far point into the window, so they are saved before refill replaces
      // its bytes.
      runs.setAside();
      if (!refill()) {
        // The packet ends inside the text; nextMessage tells the damage.
        textEnded_ = true;
        // atNul_ stays false, so finishText searches again, fails and sets damage_. Bytes gathered
        // before the break are still given as a piece.
        break;
      }
    }
    int64_t left = size - runs.stored();
    int chunk = static_cast<int>(available() < left ? available() : left);
    int run = ordinaryRunLength(here(), chunk, true);
    runs.add(here(), run);
    position_ += run;
    anything = true;
    if (run < chunk) {
      if (*here() == '\r') {
        ++position_;
      } else {
        atNul_ = textEnded_ = true;
        // A CR with nothing before it is an empty line and gives true; a NUL with nothing before
        // it is no line. So "ab", CR, NUL gives "ab" and then false.
        anything = runs.stored() > 0;
      }
      break;
    }
  }
  // With size 4, "abcd" and a NUL end the text here, with no empty piece after it. A CR behind
  // "abcd" is left in place, and the next call gives it as an empty piece.
  if (runs.stored() == size) {
    // A look behind a full piece for the text's NUL may refill the window.
    if (available() <= 0) runs.setAside();
    noteTextEnd();
  }
  if (anything) piece = runs.piece();
  return anything;
}

// The bytes may reach past the text's NUL into later messages; nulEndsText tells the caller to
// stop there.
BufferedText PacketBase::bufferedText() {
  if (textEnded_) return {};
  if (available() <= 0 && !refill()) return {};
  BufferedText text;
  text.data = here();
  text.length = available();
  text.nulEndsText = true;
  return text;
}

// The length must not go past the text's NUL: finishText would then take a later NUL for this
// text's end and lose the message boundary.
void PacketBase::skipBufferedText(int64_t length) {
  position_ += length;
  noteTextEnd();
}

}  // namespace arvelt
