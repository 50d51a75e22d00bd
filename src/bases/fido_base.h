#ifndef ARVELT_BASES_FIDO_BASE_H_
#define ARVELT_BASES_FIDO_BASE_H_

// A message area stored as a directory of *.MSG files, one stored message
// each: a 190-byte header, then the text.

#include <dirent.h>

#include <string>

#include "bases/base_file.h"
#include "bases/message_base.h"
#include "bases/text_lines.h"

namespace arvelt {

// Header of a stored message: from (36), to (36), subject (72), date text
// (20), then 26 bytes not read; the text begins at byte 190.
constexpr int FIDO_FROM_OFFSET = 0;
constexpr int FIDO_TO_OFFSET = 36;
constexpr int FIDO_SUBJECT_OFFSET = 72;
constexpr int FIDO_DATE_OFFSET = 144;
constexpr int FIDO_DATE_SIZE = 20;
constexpr int FIDO_HEADER_READ = 164;
// The Opus arrival stamp, a packed DOS date and time (4), in the part of
// the header the statistics do not read.
constexpr int FIDO_ARRIVED_OFFSET = 180;
constexpr int FIDO_ARRIVED_SIZE = 4;
// The origin node and net (2 each, with the cost between them), also in
// the part not read by the other statistics.
constexpr int FIDO_ORIGIN_OFFSET = 168;
constexpr int FIDO_ORIGIN_SIZE = 6;
constexpr int FIDO_ORIGIN_NODE = 0;
constexpr int FIDO_ORIGIN_NET = 4;
constexpr int FIDO_TEXT_OFFSET = 190;

class FidoBase : public MessageBase {
 public:
  explicit FidoBase(const std::string& directory);
  ~FidoBase() override;

  // -1 when the directory cannot be listed or holds no *.MSG entry.
  int open() override;
  int nextMessage(MessageInfo& info) override;
  int close() override;
  bool nextTextPiece(std::string_view& piece, int size) override;
  // The rest of the text as far as the file's buffer holds it: its lines
  // are measured where they lie.
  BufferedText bufferedText() override;
  void skipBufferedText(int64_t length) override;

 private:
  // The next entry whose name ends in ".MSG" in any letter case, in the
  // order the directory listing returns them; nullptr at the end.
  const char* nextMatchingEntry();

  std::string directoryPath_;  // with '/' appended where needed
  DIR* listing_ = nullptr;
  std::string pendingEntry_;  // the first match, found by open
  bool hasPendingEntry_ = false;
  BaseFile messageFile_;
  TextBlock text_;
  // bufferedText met the end of the file: the text pieces need not read
  // again to meet it too.
  bool textAtEnd_ = false;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_FIDO_BASE_H_
