#ifndef ARVELT_TESTS_SUPPORT_SQUISH_WRITER_H_
#define ARVELT_TESTS_SUPPORT_SQUISH_WRITER_H_

// Writes Squish areas for tests: a .sqd file of a 256-byte base header and
// one frame per message (28-byte frame header, 238-byte message header,
// control information, text), and a .sqi file of 12-byte index records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_SQUISH_WRITER_H_
