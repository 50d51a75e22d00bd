#ifndef ARVELT_BASES_PACKET_BASE_H_
#define ARVELT_BASES_PACKET_BASE_H_

// A FidoNet mail packet (type 2, 2+ or 2.2) read as a message area: the
// packed messages in the order the packet holds them, each with the area
// tag of its AREA line (NETMAIL without one) and its text behind that line.

#include <cstdint>
#include <string>

#include "bases/base_file.h"
#include "bases/message_base.h"

namespace arvelt {

class PacketBase : public MessageBase {
 public:
  explicit PacketBase(const std::string& path);
  ~PacketBase() override;

  // -1 when the file cannot be opened or its header does not give packet
  // version 2; damage() then says which.
  int open() override;
  // 0 at the packet's closing zero word, and where the packet is damaged
  // (damage() is then not empty): it ends before that word, a message
  // type is not 2, or a name or subject has no NUL within its field.
  int nextMessage(MessageInfo& info) override;
  int close() override;
  // The text's lines as the other readers split them: a CR ends a line, a
  // NUL ends the text.
  bool nextTextPiece(std::string_view& piece, int size) override;
  BufferedText bufferedText() override;
  void skipBufferedText(int64_t length) override;
  std::string damage() const override { return damage_; }

 private:
  // The packet is read where it lies in the file's buffer: the window is
  // the buffer's bytes from file offset windowStart_ on, and position_ is
  // the offset of the next byte to look at.
  int64_t available() const { return windowStart_ + windowLength_ - position_; }
  const uint8_t* here() const { return window_ + (position_ - windowStart_); }
  // Makes the window start at position_; false at the end of the file.
  bool refill();
  // Points |data| at the next |length| bytes: in the window, or copied into
  // |copy| where the window ends first. Returns how many there are (fewer
  // at the end of the file). Nothing is consumed.
  int64_t look(const uint8_t*& data, uint8_t* copy, int length);

  // Moves past the NUL that closes the current text; false (and damage_
  // set) when the packet ends first.
  bool finishText();
  // Reads a text closed by a NUL within |fieldMax| bytes into |out|, cut
  // to |keepMax| characters; false (and damage_ set) where there is none.
  bool readClosedText(char* out, int fieldMax, int keepMax, const char* what);
  // Takes the AREA line at the start of the text into info.areaTag, or
  // sets the netmail tag and leaves the text as it is.
  void readAreaLine(MessageInfo& info);
  // Notes whether the byte at the position is the current text's NUL.
  void noteTextEnd();
  void setDamage(const std::string& what);
  std::string where() const;

  std::string path_;
  BaseFile file_;
  std::string damage_;
  const uint8_t* window_ = nullptr;
  int64_t windowStart_ = 0;
  int64_t windowLength_ = 0;
  int64_t position_ = 0;
  int64_t messageNumber_ = 0;  // of the current message, from 1
  int64_t messageStart_ = 0;   // its offset in the packet
  bool inText_ = false;        // a message's text has not been passed yet
  bool textEnded_ = true;      // no more text lines for the current message
  bool atNul_ = false;         // the position stands at the current text's NUL
  bool finished_ = false;      // nextMessage has given 0
  uint8_t fieldBytes_[256];    // a field the window cuts
  std::string pieceAside_;     // a text piece the window cuts
};

}  // namespace arvelt

#endif  // ARVELT_BASES_PACKET_BASE_H_
