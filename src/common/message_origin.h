#ifndef ARVELT_COMMON_MESSAGE_ORIGIN_H_
#define ARVELT_COMMON_MESSAGE_ORIGIN_H_

// Where a message comes from and what wrote it, as its own lines tell: the
// address in the last parentheses of its " * Origin:" line, else the one of
// its MSGID kludge, else the one its header keeps; the program of its PID
// kludge, else of its tear line ("--- "). Every line is hostile: nothing is
// read past its end, and what is not an address counts as unknown.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/fido_address.h"

namespace arvelt {

// The longest program text kept (name and version), without its NUL.
constexpr int PROGRAM_LENGTH = 47;

struct MessageOrigin {
  FidoAddress address;
  bool addressKnown = false;
  // The PID or tear line text, blanks around it dropped, cut to
  // PROGRAM_LENGTH, NULs behind it; empty: unknown.
  char program[PROGRAM_LENGTH + 1] = {};
  // Its name and version (splitProgram) as offsets into |program|, and
  // programNameHash of the name.
  uint8_t nameLength = 0;
  uint8_t versionStart = 0;
  uint8_t versionLength = 0;
  uint64_t nameHash = 0;

  std::string_view name() const { return std::string_view(program, nameLength); }
  std::string_view version() const {
    return std::string_view(program + versionStart, versionLength);
  }
};

// A program text split into its name, the words up to the first that
// begins with a digit, and its version, the rest; blanks between them are
// dropped, and either may be empty.
struct ProgramParts {
  std::string_view name;
  std::string_view version;
};
ProgramParts splitProgram(std::string_view program);

// A hash of a program's name that spreads over all 64 bits, 'A' to 'Z'
// folded: names that differ in the case of those letters alone hash alike.
uint64_t programNameHash(std::string_view name);

// The address of a MSGID kludge's text (what follows "MSGID:"); false
// where it gives none.
bool msgidAddress(std::string_view text, FidoAddress& address);

// Whether the first piece of a line begins an Origin line (" * Origin:"),
// and whether it is a tear line ("---" alone or followed by a blank).
bool isOriginLine(std::string_view piece);
bool isTearLine(std::string_view piece);

// Gathers the lines of one message's text as a reader hands them over,
// in pieces of at most a line each, and the kludges a header keeps apart
// from the text (JAM's subfields, Squish's control information).
class OriginCollector {
 public:
  // Forgets everything gathered: done before each message.
  void reset();
  // One piece of the text. |continues| where the piece goes on with the
  // line of the piece before (the reader split a long line). Inline: it
  // sees every line, and all but a few lines of a message are none of its
  // business.
  void takePiece(std::string_view piece, bool continues) {
    if (inOrigin_ || (!continues && mayMatter(piece))) takeLine(piece, continues);
  }
  // A whole Origin line (isOriginLine) in one go, where the text holds it
  // in one place: the same as its pieces one after another, then a line
  // after it.
  void takeOriginLine(std::string_view line);
  // One kludge kept apart from the text, without its ^A ("PID: ...").
  void takeKludge(std::string_view kludge);
  // The text of a MSGID or PID kept apart from the text without its
  // keyword, copied. A MSGID's text ends at its first NUL, where it holds
  // one: looked for only where the MSGID is read.
  void takeMsgid(std::string_view text);
  void takePid(std::string_view text);
  // The same, and an origin address a header keeps as text, taken where
  // they lie (JAM's subfields in the header file's buffer): each text must
  // stay there, unchanged, until finish, reset or keepTakenTexts. The PID
  // ends at its first NUL here, as every text a JAM header keeps does.
  void takeMsgidInPlace(std::string_view text) {
    if (msgidSeen_) return;
    msgidSeen_ = true;
    // Longer than any address with its serial number: it holds none.
    msgidText_ = text.data();
    msgidLength_ = text.size() < MSGID_KEPT ? text.size() : MSGID_KEPT;
  }
  void takePidInPlace(std::string_view text) {
    if (!pidKnown_) keepPidInPlace(text);
  }
  // The header's address text ends at its first NUL: the first that is an
  // address is the header's origin. Read as an address only where it is
  // wanted: where the lines and the MSGID give none, or where another
  // follows it.
  void takeHeaderAddressInPlace(std::string_view text) {
    if (headerKnown_ || (headerWaiting_ && readWaitingHeader())) return;
    headerTextAt_ = text.data();
    headerLength_ = text.size() < HEADER_ADDRESS_KEPT ? text.size() : HEADER_ADDRESS_KEPT;
    headerWaiting_ = true;
  }
  // Copies the texts taken in place that finish may still read into the
  // collector, before what holds them changes.
  void keepTakenTexts();
  // The origin and program found; |header| (nullptr: none) is the origin
  // address the header keeps, taken where the lines give none.
  void finish(const FidoAddress* header, MessageOrigin& origin);
  // The longest header address text kept: as long as any a reader hands
  // over.
  static constexpr std::size_t HEADER_ADDRESS_KEPT = 1000;

  // Whether no kludge still to come can change what is found: a MSGID
  // and a PID are known, and the first of each decides.
  bool kludgesDecided() const { return msgidSeen_ && pidKnown_; }
  // Whether no tear line can: the PID decides the program.
  bool programDecided() const { return pidKnown_; }

 private:
  // What the Origin line being gathered holds in its last parentheses
  // so far: longer than any address with its blanks, and it is none.
  static constexpr std::size_t GROUP_SIZE = 64;

  // Whether a piece that begins a line can be an Origin, tear or kludge
  // line.
  static bool mayMatter(std::string_view piece) {
    if (piece.empty()) return false;
    char first = piece[0];
    return first == '\x01' || first == '-' || (first == ' ' && piece.size() > 1 && piece[1] == '*');
  }
  void takeLine(std::string_view piece, bool continues);
  void keepPidInPlace(std::string_view text);
  // Reads the waiting header address text: whether it is an address, the
  // header's origin from then on.
  bool readWaitingHeader();
  void takeOriginBytes(std::string_view bytes);
  void endOriginLine();

  bool inOrigin_ = false;
  bool groupOpen_ = false;       // a '(' with no ')' behind it yet
  bool groupClosed_ = false;     // the last '(' has its ')'
  std::size_t groupLength_ = 0;  // GROUP_SIZE + 1: too long for an address
  char group_[GROUP_SIZE];
  bool originKnown_ = false;  // the last Origin line's address decides
  FidoAddress origin_;
  // The text of the first MSGID, read as an address only where no Origin
  // line gives one: in |msgid_| or where it was taken.
  static constexpr std::size_t MSGID_KEPT = 64;
  bool msgidSeen_ = false;
  const char* msgidText_ = nullptr;
  std::size_t msgidLength_ = 0;
  char msgid_[MSGID_KEPT];
  // The header address texts: the first that is an address decides
  // (headerKnown_, headerAddress_); the last one taken may wait unread, in
  // |headerText_| or where it was taken.
  bool headerKnown_ = false;
  FidoAddress headerAddress_;
  bool headerWaiting_ = false;
  const char* headerTextAt_ = nullptr;
  std::size_t headerLength_ = 0;
  char headerText_[HEADER_ADDRESS_KEPT];
  // The PID's program text, in |pid_| or where it was taken, without NULs
  // behind it.
  bool pidKnown_ = false;
  const char* pidText_ = nullptr;
  std::size_t pidLength_ = 0;
  char pid_[PROGRAM_LENGTH + 1];
  bool tearKnown_ = false;
  char tear_[PROGRAM_LENGTH + 1];
  // The last program finished, with its parts: most messages of an area
  // come from a few programs, which are split and hashed once each time
  // they change.
  MessageOrigin last_;
};

}  // namespace arvelt

#endif  // ARVELT_COMMON_MESSAGE_ORIGIN_H_
