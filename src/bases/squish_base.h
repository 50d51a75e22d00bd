#ifndef ARVELT_BASES_SQUISH_BASE_H_
#define ARVELT_BASES_SQUISH_BASE_H_

// A message area in the Squish format: frames in the .sqd file, read in the
// order the .sqi index lists them. Each message's kludges (the control
// information) come back as lines of their own, then its text.

#include <cstdint>
#include <string>

#include "bases/base_file.h"
#include "bases/message_base.h"
#include "bases/text_lines.h"

namespace arvelt {

class SquishBase : public MessageBase {
 public:
  // |path| names the area with or without an extension; the extension is
  // replaced by "sqd" and "sqi".
  explicit SquishBase(const std::string& path);
  ~SquishBase() override;

  // -1 when the .sqd or the .sqi file cannot be opened.
  int open() override;
  // Every index record is a message; a short record, a failed seek or a
  // frame or message header that cannot be read whole ends the walk.
  int nextMessage(MessageInfo& info) override;
  int close() override;
  // Lines of the control information, each beginning with its ^A, then the
  // CR-ended lines of the text up to its closing NUL or the end of the file.
  bool nextTextPiece(std::string_view& piece, int size) override;
  int64_t textReadLimit() const override { return textReadLimitOf(dataFile_.size()); }
  BufferedText bufferedText() override;
  void skipBufferedText(int64_t length) override;
  // The control information, where it is kludges alone followed by a NUL
  // or a CR.
  Kludges skipKludges(int size) override;
  std::unique_ptr<MessageBase> openIndexReader() const override;
  int64_t indexRecords() const override;
  int64_t nextIndexRecord() const override;
  void seekIndexRecord(int64_t record) override;

 private:
  // nextTextPiece of a piece that needs more than one step: inside the
  // control information, or across the end of the block. Kept out of line,
  // so that the usual piece costs a short call.
  [[gnu::noinline]] bool gatherTextPiece(std::string_view& piece, int size);
  // skipKludges, handing the kludges to the origins where |originsWanted|.
  template <bool originsWanted>
  Kludges skipKludgesOf(int size);
  // Hands the origins the kludge of the control information |control|
  // from its ^A at |start| up to |end|, unless the kludges before decide.
  void takeOriginKludge(const uint8_t* control, int64_t start, int64_t end);

  std::string basePath_;
  BaseFile dataFile_;
  BaseFile indexFile_;
  // Index of the next byte to examine, counted from the first byte of the
  // control information. 64 bits so that no data file size can wrap it.
  int64_t textOffset_ = 0;
  int32_t controlLength_ = 0;
  TextBlock text_;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_SQUISH_BASE_H_
