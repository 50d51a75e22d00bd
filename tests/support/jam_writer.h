#ifndef ARVELT_TESTS_SUPPORT_JAM_WRITER_H_
#define ARVELT_TESTS_SUPPORT_JAM_WRITER_H_

// Writes JAM areas for tests: a .jhr file of a 1024-byte base header and
// one header per message (76-byte fixed part, then subfields of a 2-byte
// identifier, a 2-byte word, a 4-byte length and the data), a .jdt file of
// the texts one after the other, and a .jdx file of 8-byte index records
// (addressee checksum, header offset).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/output_file.h"

namespace arvelt::testing {

// Subfield identifiers of the names and the subject.
constexpr uint16_t JAM_FROM_ID = 2;
constexpr uint16_t JAM_TO_ID = 3;
constexpr uint16_t JAM_SUBJECT_ID = 6;
constexpr uint16_t JAM_SEENBY_ID = 2001;

struct JamSubfield {
  uint16_t id = 0;
  std::string data;
  // Length written in the subfield head; data.size() unless set.
  std::optional<uint32_t> declaredLength = {};
};

struct JamMessage {
  std::string from;
  std::string to;
  std::string subject;
  uint32_t writtenSeconds = 0;  // seconds since 1970, as stored
  std::string text;             // stored in the .jdt file as given
  // When not empty, written instead of the from, to and subject subfields.
  std::vector<JamSubfield> subfields = {};
  // Damage: the index record's checksum has all bits set.
  bool deletedIndex = false;
  // Damage: values written in place of the true ones.
  std::optional<uint32_t> subfieldLength = {};  // total length in the fixed part
  std::optional<uint32_t> textOffset = {};
  std::optional<uint32_t> textLength = {};
  std::optional<uint32_t> headerOffset = {};  // in the index record
};

struct JamArea {
  std::string header;                   // the .jhr bytes
  std::string text;                     // the .jdt bytes
  std::string index;                    // the .jdx bytes
  std::vector<uint32_t> headerOffsets;  // where each message's header begins
};

// Builds the three files of an area holding |messages| in this order.
JamArea jamArea(const std::vector<JamMessage>& messages);

// Writes |directory|/|name|.jhr, .jdt and .jdx.
void writeJamArea(const std::string& directory, const std::string& name, const JamArea& area);

// Writes |directory|/|name|.jhr, .jdt and .jdx message by message, for
// areas too large to build in memory: the same bytes as writeJamArea of
// jamArea.
class JamAreaWriter {
 public:
  JamAreaWriter(const std::string& directory, const std::string& name);
  ~JamAreaWriter();  // finishes
  JamAreaWriter(const JamAreaWriter&) = delete;
  JamAreaWriter& operator=(const JamAreaWriter&) = delete;

  void add(const JamMessage& message);
  // Closes the three files; false when one could not be created or
  // written. Later calls return the same.
  bool finish();
  uint32_t count() const { return count_; }

 private:
  OutputFile header_;
  OutputFile text_;
  OutputFile index_;
  uint32_t headerSize_ = 0;
  uint32_t textSize_ = 0;
  uint32_t count_ = 0;
  bool finished_ = false;
  bool ok_ = false;
};

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_JAM_WRITER_H_
