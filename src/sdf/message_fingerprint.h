#ifndef ARVELT_SDF_MESSAGE_FINGERPRINT_H_
#define ARVELT_SDF_MESSAGE_FINGERPRINT_H_

// What tells one echomail message from another, as tossers tell dupes: the
// area tag and the MSGID, or, for a message without a MSGID, the header
// fields and the text. Taken in passing while the text is measured: the
// measure reads through a FingerprintedText in place of the base, which
// hands every byte of the text on and sees it go by.

#include <cstdint>
#include <string_view>

#include "bases/message_base.h"

namespace arvelt {

class FingerprintedText : public MessageBase {
 public:
  explicit FingerprintedText(MessageBase& base) : base_(base) {}

  // Starts the fingerprint of the message |info| holds (its area tag set),
  // which stays as it is until fingerprint().
  void start(const MessageInfo& info, uint32_t writtenSeconds);
  // The fingerprint of the message since start(), its text read through.
  uint64_t fingerprint() const;

  // The text, handed on from the base. Kludges are not passed over in one
  // go, so that the MSGID among them goes by.
  bool nextTextPiece(std::string_view& piece, int size) override;
  BufferedText bufferedText() override;
  void skipBufferedText(int64_t length) override;
  int64_t textReadLimit() const override { return base_.textReadLimit(); }
  bool textPiecesMayHoldNul() const override { return base_.textPiecesMayHoldNul(); }

  // The messages are the base's own business.
  int open() override { return base_.open(); }
  int nextMessage(MessageInfo& info) override { return base_.nextMessage(info); }
  int close() override { return base_.close(); }
  std::string damage() const override { return base_.damage(); }

 private:
  void see(const uint8_t* bytes, std::size_t length);

  MessageBase& base_;
  const uint8_t* lastBuffered_ = nullptr;  // the text bufferedText gave last
  const MessageInfo* info_ = nullptr;
  uint32_t writtenSeconds_ = 0;
  char tag_[AREA_TAG_LENGTH + 1];         // the area tag of the last message
  std::size_t tagLength_ = sizeof(tag_);  // (none yet)
  uint64_t areaHash_ = 0;                 // that tag alone
  uint64_t textHash_ = 0;                 // the text's bytes but its CRs
  uint64_t msgidHash_ = 0;
  bool hasMsgid_ = false;
  bool inKludges_ = true;  // no line but kludges has come by yet
};

}  // namespace arvelt

#endif  // ARVELT_SDF_MESSAGE_FINGERPRINT_H_
