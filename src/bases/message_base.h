#ifndef ARVELT_BASES_MESSAGE_BASE_H_
#define ARVELT_BASES_MESSAGE_BASE_H_

// The reader interface of a message area and the header record it fills.
// Every reader only reads; none opens a file for writing.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "common/fido_address.h"
#include "common/message_origin.h"

namespace arvelt {

// Longest texts a header record keeps, without the terminating NUL.
constexpr int AREA_TAG_LENGTH = 80;
constexpr int NAME_LENGTH = 36;
constexpr int SUBJECT_LENGTH = 72;

// The header of one message, filled anew by every nextMessage call.
struct MessageInfo {
  char areaTag[AREA_TAG_LENGTH + 1];  // only the stat data file fills it
  char fromName[NAME_LENGTH + 1];
  char toName[NAME_LENGTH + 1];
  char subject[SUBJECT_LENGTH + 1];  // stripReplyPrefix may rewrite it
  std::tm writtenTime;
  std::tm receivedTime;  // only the stat data file fills it
  int32_t textSize;      // only the stat data file fills it

  // Sets every field to zero. Every message is cleared: done in vector
  // stores, not in the string stores a compiler makes of a memset this
  // size.
  void clear();
};

// Copies a stored text field of |fieldSize| bytes into |out|: the text ends
// at its first NUL or at the end of the field and is cut to |maxLength|.
// |out| holds maxLength + 1 bytes.
void copyStoredText(const uint8_t* field, int fieldSize, char* out, int maxLength);

// The current text's next bytes where they lie in a reader's buffer, for a
// caller that splits the lines itself. Given only where the pieces of
// nextTextPiece are plain lines there: a CR ends a line and is dropped, a
// NUL ends the text (|nulEndsText|) or is an ordinary byte, and a line
// comes in pieces of at most the piece size from its start.
struct BufferedText {
  const uint8_t* data = nullptr;
  int64_t length = 0;  // 0: none at hand; the next piece comes from nextTextPiece
  bool nulEndsText = false;
  bool endsText = false;  // the text ends right behind the |length| bytes
};

// What a base whose texts share one file allows to be read of them: four
// times the file and a margin.
constexpr int64_t TEXT_READ_MARGIN = int64_t{1} << 30;
inline int64_t textReadLimitOf(int64_t textFileSize) { return 4 * textFileSize + TEXT_READ_MARGIN; }

// What an index reader's index file reads at a refill: a shard's records
// are a few kilobytes, and the whole buffer's worth would be copied for
// each shard.
constexpr int INDEX_READER_FILL_SIZE = 16 * 1024;
// What an index reader's file of headers (JAM) or of messages (Squish)
// reads at a refill. A reader reads one shard and then seeks to another:
// a shard's last refill reads on past its end by up to this much, for
// nothing, so the fill is kept well below the buffer's size.
constexpr int SHARD_READER_FILL_SIZE = 64 * 1024;

class MessageBase {
 public:
  virtual ~MessageBase() = default;

  // 1: ready; -1: the area cannot be opened.
  virtual int open() = 0;
  // 1: |info| holds the next message, every field set anew whatever it
  // held, and its text is ready to read; 0: no more messages (also after
  // a read or seek error).
  virtual int nextMessage(MessageInfo& info) = 0;
  // Closes every file; the result is not used.
  virtual int close() = 0;
  // The next line of the current message's text, or its next piece of at
  // most |size| characters: every byte stored (a NUL stored in the text
  // included), |piece| pointing into the reader's own buffer where it can.
  // The bytes stay valid until the next call on this base. False, with
  // |piece| empty, when the text had ended. The reader's one way of giving
  // its text; this plain version, for a base that stores none, gives none.
  virtual bool nextTextPiece(std::string_view& piece, int size);
  // The next piece of nextTextPiece copied into |buffer| (size + 1 bytes)
  // with a NUL behind it, which share their place in the text. Returns the
  // bytes of the piece; negative when the text had ended and nothing was
  // stored.
  int readTextLine(char* buffer, int size);

  // The text's next bytes in the reader's buffer (see BufferedText); a
  // reader that has none to give, or is where pieces follow other rules,
  // gives length 0.
  virtual BufferedText bufferedText() { return {}; }
  // Moves the text past the first |length| bytes of the last bufferedText,
  // which are whole pieces: nextTextPiece and bufferedText go on from the
  // piece behind them.
  virtual void skipBufferedText(int64_t /*length*/) {}

  // Where the current text begins with pieces of at most |size| - 1 bytes
  // that all begin with a ^A (kludges, which the statistics pass over),
  // lying whole in the reader's buffer, a reader may pass over them in one
  // go: nextTextPiece and bufferedText go on behind them, and the result
  // tells how many pieces there were and the bytes they took, line ends
  // included. 0 pieces where nothing was passed over. Where origins are
  // wanted, the kludges passed over go to originCollector().
  struct Kludges {
    int64_t pieces = 0;
    int64_t pieceBytes = 0;  // the bytes of the pieces, without line ends
  };
  virtual Kludges skipKludges(int /*size*/) { return {}; }

  // How many bytes of text pieces (each counted with one byte more for its
  // line end) the run reads from this base before it ends the walk as if
  // the base had ended; -1 for no limit. Messages whose index entries point
  // into one long text would otherwise read it again and again, for hours
  // on a crafted base; a sound base never comes near the limit.
  virtual int64_t textReadLimit() const { return -1; }

  // Whether a piece of nextTextPiece can hold a NUL: only where a NUL is
  // an ordinary byte of the text (JAM); elsewhere a NUL ends the text.
  virtual bool textPiecesMayHoldNul() const { return false; }
  // Where pieces may hold a NUL: how many bytes of the last piece
  // nextTextPiece gave lie before its first NUL (all of them when it holds
  // none), as the reader found while it took the piece.
  std::size_t lastPieceTextLength() const { return lastPieceTextLength_; }

  // Reading a large area on several threads. A base that takes its
  // messages in the order of an index of fixed-size records, where what
  // nextMessage finds from a record on depends on nothing read before,
  // gives readers of its own over the same open files, and can be set to
  // any record. nullptr where the base cannot be read so.
  virtual std::unique_ptr<MessageBase> openIndexReader() const { return nullptr; }
  // The records the index holds as far as its size at open tells: 0 where
  // there is no index reader.
  virtual int64_t indexRecords() const { return 0; }
  // The index record the next nextMessage looks at first, and setting it.
  // After a nextMessage that gave a message, the record before this one
  // listed that message.
  virtual int64_t nextIndexRecord() const { return 0; }
  virtual void seekIndexRecord(int64_t /*record*/) {}

  // Why nextMessage gave 0 before the base's regular end, where the base
  // can tell (a packet cut short, say); empty after a regular end. A
  // writer that must take a base whole or not at all asks it.
  virtual std::string damage() const { return std::string(); }
  // What the operator is to be told about the open that succeeded (a file
  // read without its lock); empty for nothing.
  virtual std::string openNotice() const { return std::string(); }

  // Whether nextMessage also fills receivedTime with the arrival date the
  // format stores, where it stores one (left all zero where it does not).
  // Off unless asked: the statistics take arrival times from the stat
  // data file only, and their reports must not change with the base.
  void setArrivalWanted(bool wanted) { arrivalWanted_ = wanted; }

  // Whether the origin of each message is asked for. Then nextMessage
  // starts originCollector() anew, hands it the kludges the format keeps
  // apart from the text (JAM's MSGID and PID subfields) and an origin
  // address kept as text (JAM's OADDRESS), and sets the origin address the
  // header keeps as numbers (headerOrigin); the text's lines are
  // for the caller to hand over. Off unless asked: it costs every message.
  void setOriginsWanted(bool wanted) { originsWanted_ = wanted; }
  bool originsWanted() const { return originsWanted_; }
  OriginCollector& originCollector() { return origins_; }
  // The origin address of the current message's header; nullptr where the
  // format keeps none or the header holds none.
  const FidoAddress* headerOrigin() const { return headerOriginKnown_ ? &headerOrigin_ : nullptr; }

 protected:
  // Starts the origins of a new message, where they are wanted.
  void beginOrigins() {
    origins_.reset();
    headerOriginKnown_ = false;
  }
  // Keeps a header's origin address of |net| and |node| (and |zone|, 0
  // where the format keeps none): a header of all zeros keeps none.
  void keepHeaderOrigin(uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
    headerOrigin_ = FidoAddress{zone, net, node, point};
    headerOriginKnown_ = zone != 0 || net != 0 || node != 0;
  }

  std::size_t lastPieceTextLength_ = 0;
  bool arrivalWanted_ = false;
  bool originsWanted_ = false;
  OriginCollector origins_;
  bool headerOriginKnown_ = false;
  FidoAddress headerOrigin_;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_MESSAGE_BASE_H_
