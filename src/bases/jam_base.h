#ifndef ARVELT_BASES_JAM_BASE_H_
#define ARVELT_BASES_JAM_BASE_H_

// A message area in the JAM format: headers with subfields in the .jhr
// file, texts in the .jdt file, read in the order of the .jdx index.

#include <cstdint>
#include <string>

#include "bases/base_file.h"
#include "bases/message_base.h"
#include "bases/text_lines.h"
#include "common/dates.h"

namespace arvelt {

class JamBase : public MessageBase {
 public:
  // |path| names the area with or without an extension of its own; see
  // baseFilePath for which extensions are replaced.
  explicit JamBase(const std::string& path);
  ~JamBase() override;

  // -1 when the header or the index file cannot be opened (or is not a
  // regular file): without either there is no area. A missing text file
  // gives messages without text.
  int open() override;
  // Clears the whole of |info| first, so after the end it is all zero.
  // Index records marked without a message are passed over.
  int nextMessage(MessageInfo& info) override;
  int close() override;
  bool textPiecesMayHoldNul() const override { return true; }
  int64_t textReadLimit() const override { return textReadLimitOf(textFile_.size()); }
  // CR-ended lines of the text; the header's text length bounds it, every
  // byte examined counting, and a NUL is an ordinary byte.
  bool nextTextPiece(std::string_view& piece, int size) override;
  BufferedText bufferedText() override;
  void skipBufferedText(int64_t length) override;
  std::unique_ptr<MessageBase> openIndexReader() const override;
  int64_t indexRecords() const override;
  int64_t nextIndexRecord() const override;
  void seekIndexRecord(int64_t record) override;

 private:
  // Reads the subfields behind a fixed part, |length| bytes as the header
  // says, into the names and subject of |info|, and where |originsWanted|
  // hands the origin subfields on too. A template: most runs ask for no
  // origins, and their loop asks nothing about them.
  template <bool originsWanted>
  void readSubfields(uint32_t length, MessageInfo& info);
  // Takes the subfield |id| of |length| bytes at |data| into the names and
  // subject of |info|, or where |originsWanted| into the origins of the
  // message.
  template <bool originsWanted>
  void takeSubfield(int id, const uint8_t* data, int length, MessageInfo& info);

  std::string basePath_;
  BaseFile headerFile_;
  BaseFile textFile_;
  BaseFile indexFile_;
  TextBlock text_;
  int32_t textLeft_ = 0;  // bytes of the current text not yet examined
};

}  // namespace arvelt

#endif  // ARVELT_BASES_JAM_BASE_H_
