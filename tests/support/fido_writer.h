#ifndef ARVELT_TESTS_SUPPORT_FIDO_WRITER_H_
#define ARVELT_TESTS_SUPPORT_FIDO_WRITER_H_

// Writes stored-message (*.MSG) files for tests: a 190-byte header of
// from (36 bytes), to (36), subject (72), date text (20) and 26 zero bytes,
// then the text bytes as given.

#include <string>

namespace arvelt::testing {

struct FidoMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string date;  // e.g. "03 Jun 96  00:24:24"; stored up to 20 bytes
  std::string text;  // stored as given, NULs and all
  // The header's origin node and net (its last 26 bytes are zero else).
  uint16_t originNode = 0;
  uint16_t originNet = 0;
};

// The bytes of one stored message file.
std::string fidoMessageBytes(const FidoMessage& message);

// Writes |message| as |directory|/|name|.
void writeFidoMessage(const std::string& directory, const std::string& name,
                      const FidoMessage& message);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_FIDO_WRITER_H_
