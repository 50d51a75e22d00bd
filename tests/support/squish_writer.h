#ifndef ARVELT_TESTS_SUPPORT_SQUISH_WRITER_H_
#define ARVELT_TESTS_SUPPORT_SQUISH_WRITER_H_

// Writes Squish areas for tests: a .sqd file of a 256-byte base header and
// one frame per message (28-byte frame header, 238-byte message header,
// control information, text), and a .sqi file of 12-byte index records.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/output_file.h"

namespace arvelt::testing {

struct SquishMessage {
  std::string from;     // stored in 36 bytes, NUL-padded, cut to 36
  std::string to;       // 36 bytes
  std::string subject;  // 72 bytes
  std::string date;     // e.g. "03 Jun 96  00:24:24"; 20 bytes
  // Kludges and text, stored exactly as given: include the NUL that closes
  // each of them, e.g. control "\x01MSGID: 1:2/3 4\0" and text "Hi\r\0".
  std::string control;
  std::string text;
  // Control information length in the frame header; control.size() unless set.
  std::optional<uint32_t> controlLength = {};
  // The origin address of the header: zone, net, node, point.
  std::array<uint16_t, 4> origin = {};
};

struct SquishArea {
  std::string data;                    // the .sqd bytes
  std::string index;                   // the .sqi bytes
  std::vector<uint32_t> frameOffsets;  // where each message's frame begins
};

// Builds the two files of an area holding |messages| in this order.
SquishArea squishArea(const std::vector<SquishMessage>& messages);

// One index record pointing at |frameOffset|, for index files made by hand.
std::string squishIndexRecord(uint32_t frameOffset, uint32_t messageNumber = 0);

// Writes |directory|/|name|.sqd and |directory|/|name|.sqi.
void writeSquishArea(const std::string& directory, const std::string& name, const SquishArea& area);

// Writes |directory|/|name|.sqd and .sqi message by message, for areas too
// large to build in memory: the same bytes as writeSquishArea of squishArea.
// Only the newest message is held back, until the next one or finish tells
// whether its frame is the last of the chain.
class SquishAreaWriter {
 public:
  SquishAreaWriter(const std::string& directory, const std::string& name);
  ~SquishAreaWriter();  // finishes
  SquishAreaWriter(const SquishAreaWriter&) = delete;
  SquishAreaWriter& operator=(const SquishAreaWriter&) = delete;

  void add(const SquishMessage& message);
  // Writes the last frame and closes both files; false when a file could not
  // be created or written. Later calls return the same.
  bool finish();
  uint32_t count() const { return count_; }

 private:
  OutputFile data_;
  OutputFile index_;
  uint32_t size_ = 0;  // bytes of the .sqd file with the held message
  uint32_t count_ = 0;
  SquishMessage held_;
  uint32_t heldOffset_ = 0;
  uint32_t heldPrevious_ = 0;
  bool finished_ = false;
  bool ok_ = false;
};

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_SQUISH_WRITER_H_
