#ifndef ARVELT_BASES_HUDSON_BASE_H_
#define ARVELT_BASES_HUDSON_BASE_H_

// One board of a Hudson message base: the index, header and text files
// shared by all boards of the directory, read in the order of the index.

#include <cstdint>
#include <memory>
#include <string>

#include "bases/base_file.h"
#include "bases/message_base.h"
#include "bases/text_lines.h"

namespace arvelt {

class HudsonBase : public MessageBase {
 public:
  // |boardNumber| is taken by its low 8 bits.
  HudsonBase(const std::string& directory, int boardNumber);
  ~HudsonBase() override;

  // -1 when the header or the index file cannot be opened (or is not a
  // regular file): without either there is no base. A missing text file
  // gives messages without text.
  int open() override;
  // Messages of the board whose index record is not deleted and whose header
  // carries the board and no deleted attribute. A failed seek or a header
  // that cannot be read whole ends the walk.
  int nextMessage(MessageInfo& info) override;
  int close() override;
  int64_t textReadLimit() const override { return textReadLimitOf(textFile_.size()); }
  // CR-ended lines from the message's first text block up to a NUL or the
  // end of the file; a text not closed by a NUL runs on into later blocks.
  bool nextTextPiece(std::string_view& piece, int size) override;
  // The rest of the text at hand: the text of the message's blocks joined
  // (see joinTextBlocks), so that its lines are measured in one go and only
  // a line that runs on past them is gathered.
  BufferedText bufferedText() override;
  void skipBufferedText(int64_t length) override;
  std::unique_ptr<MessageBase> openIndexReader() const override;
  int64_t indexRecords() const override;
  int64_t nextIndexRecord() const override;
  void seekIndexRecord(int64_t record) override;

 private:
  // Makes the text block the joined text of the blocks from the text
  // file's position on, each without its length byte: the blocks the header
  // counts or, behind them, up to the block that holds a NUL; at most
  // JOINED_BLOCKS, and none past the file's end. The next block the
  // pieces fetch is the one behind them. False, nothing changed, when no
  // block is left.
  bool joinTextBlocks();

  std::string directoryPath_;
  uint8_t boardNumber_;
  BaseFile indexFile_;
  BaseFile headerFile_;
  BaseFile textFile_;
  TextBlock text_;
  std::unique_ptr<uint8_t[]> joinedText_;
  // Blocks of the message's text, as its header counts them, not joined yet.
  int textBlocksLeft_ = 0;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_HUDSON_BASE_H_
