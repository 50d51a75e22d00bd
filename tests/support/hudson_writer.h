#ifndef ARVELT_TESTS_SUPPORT_HUDSON_WRITER_H_
#define ARVELT_TESTS_SUPPORT_HUDSON_WRITER_H_

// Writes Hudson message bases for tests: msgidx.bbs of 3-byte index records
// (message number, board), msghdr.bbs of 187-byte headers, message n's at
// (n - 1) * 187, and msgtxt.bbs of 256-byte text blocks (a length byte, then
// 255 bytes of text, NUL-padded).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/output_file.h"

namespace arvelt::testing {

struct HudsonMessage {
  int board = 1;                  // in the index record and the header
  std::string from;               // length byte and up to 35 characters
  std::string to;                 // likewise
  std::string subject;            // length byte and up to 72 characters
  std::string time = "09:05";     // 5 characters, as stored
  std::string date = "12-31-95";  // 8 characters, as stored
  // Stored over as many 255-byte blocks as it needs, at least one; the last block is
  // padded with NULs, so a text that fills its last block has no NUL.
  std::string text;
  // Damage: values written in place of the true ones.
  std::optional<uint16_t> indexNumber = {};  // 0xFFFF marks a deleted message
  std::optional<uint8_t> indexBoard = {};
  std::optional<uint8_t> headerBoard = {};
  uint8_t attributes = 0;  // bit 0: deleted
  std::optional<uint8_t> fromLength = {};
  std::optional<uint8_t> toLength = {};
  std::optional<uint8_t> subjectLength = {};
  // The origin net and node among the addresses.
  uint16_t originNet = 0;
  uint16_t originNode = 0;
};

struct HudsonArea {
  std::string index;   // msgidx.bbs
  std::string header;  // msghdr.bbs
  std::string text;    // msgtxt.bbs
};

// Builds the three files for |messages|, numbered 1, 2, ... in this order.
HudsonArea hudsonArea(const std::vector<HudsonMessage>& messages);

// One index record, for index files made by hand.
std::string hudsonIndexRecord(uint16_t messageNumber, uint8_t board);

// Writes msgidx.bbs, msghdr.bbs and msgtxt.bbs into |directory|; with
// |upperCase| as MSGIDX.BBS and so on, as areas copied from DOS have them.
void writeHudsonArea(const std::string& directory, const HudsonArea& area, bool upperCase = false);

// Writes msgidx.bbs, msghdr.bbs and msgtxt.bbs into |directory| message by
// message, for bases too large to build in memory: the same bytes as
// writeHudsonArea of hudsonArea. The caller keeps within the format's
// limits (16-bit message and block numbers) with count() and blocks().
class HudsonAreaWriter {
 public:
  explicit HudsonAreaWriter(const std::string& directory);
  ~HudsonAreaWriter();  // finishes
  HudsonAreaWriter(const HudsonAreaWriter&) = delete;
  HudsonAreaWriter& operator=(const HudsonAreaWriter&) = delete;

  // Text blocks |message| takes.
  static std::size_t blocksOf(const HudsonMessage& message);

  void add(const HudsonMessage& message);
  // Closes the three files; false when one could not be created or
  // written. Later calls return the same.
  bool finish();
  std::size_t count() const { return count_; }
  std::size_t blocks() const { return blocks_; }

 private:
  OutputFile index_;
  OutputFile header_;
  OutputFile text_;
  std::size_t count_ = 0;
  std::size_t blocks_ = 0;  // text blocks written
  bool finished_ = false;
  bool ok_ = false;
};

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_HUDSON_WRITER_H_
