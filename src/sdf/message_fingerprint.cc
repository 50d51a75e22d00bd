#include "sdf/message_fingerprint.h"

#include <cstring>

namespace arvelt {

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;
constexpr char MSGID[] = "\x01MSGID:";
constexpr std::size_t MSGID_LENGTH = sizeof(MSGID) - 1;

uint64_t hashBytes(uint64_t hash, const void* bytes, std::size_t length) {
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= at[i];
    hash *= FNV_PRIME;
  }
  return hash;
}

// A text field and the NUL that ends it, so that fields do not run into
// each other.
uint64_t hashField(uint64_t hash, const char* text) {
  return hashBytes(hash, text, std::strlen(text) + 1);
}

// The bits of |hash| spread over the whole word, so that keys differing in
// a last byte differ everywhere.
uint64_t finish(uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace

void FingerprintedText::start(const MessageInfo& info, uint32_t writtenSeconds) {
  info_ = &info;
  writtenSeconds_ = writtenSeconds;
  // The messages of a packet mostly share one area tag, whose hash is
  // kept from one to the next.
  std::size_t tagLength = std::strlen(info.areaTag);
  if (tagLength != tagLength_ || std::memcmp(info.areaTag, tag_, tagLength) != 0) {
    std::memcpy(tag_, info.areaTag, tagLength);
    tagLength_ = tagLength;
    areaHash_ = hashField(FNV_OFFSET, info.areaTag);
  }
  textHash_ = FNV_OFFSET;
  hasMsgid_ = false;
  inKludges_ = true;
  lastBuffered_ = nullptr;
}

uint64_t FingerprintedText::fingerprint() const {
  // The two kinds of key are kept apart by a last byte of their own. The
  // header counts only where there is no MSGID.
  if (hasMsgid_) return finish(hashBytes(msgidHash_, "M", 1));
  uint64_t hash = hashField(areaHash_, info_->fromName);
  hash = hashField(hash, info_->toName);
  hash = hashField(hash, info_->subject);
  hash = hashBytes(hash, &writtenSeconds_, sizeof(writtenSeconds_));
  return finish(hashBytes(hashBytes(hash, &textHash_, sizeof(textHash_)), "T", 1));
}

void FingerprintedText::see(const uint8_t* bytes, std::size_t length) {
  if (hasMsgid_) return;
  // The MSGID is a kludge line: the kludges stand at the start of the text,
  // each a whole line of what comes by; the search ends at the first line
  // that is not one.
  const uint8_t* end = bytes + length;
  const uint8_t* line = bytes;
  while (inKludges_ && line < end) {
    if (*line != 1) {
      inKludges_ = false;
      break;
    }
    const uint8_t* lineEnd =
        static_cast<const uint8_t*>(std::memchr(line, '\r', static_cast<std::size_t>(end - line)));
    if (lineEnd == nullptr) lineEnd = end;
    std::size_t lineLength = static_cast<std::size_t>(lineEnd - line);
    if (lineLength > MSGID_LENGTH && std::memcmp(line, MSGID, MSGID_LENGTH) == 0) {
      const uint8_t* value = line + MSGID_LENGTH;
      const uint8_t* stop = lineEnd;
      while (value < stop && *value == ' ') ++value;
      while (stop > value && (stop[-1] == ' ' || stop[-1] == 0)) --stop;
      if (stop > value) {
        msgidHash_ = hashBytes(areaHash_, value, static_cast<std::size_t>(stop - value));
        hasMsgid_ = true;
        return;
      }
    }
    line = lineEnd + 1;
  }
  // The same text comes as lines with their CRs or as pieces without, by
  // where the reader's buffer stands: the CRs are left out.
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] == '\r') continue;
    textHash_ ^= bytes[i];
    textHash_ *= FNV_PRIME;
  }
}

bool FingerprintedText::nextTextPiece(std::string_view& piece, int size) {
  bool more = base_.nextTextPiece(piece, size);
  lastPieceTextLength_ = base_.lastPieceTextLength();
  if (more) see(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
  return more;
}

BufferedText FingerprintedText::bufferedText() {
  BufferedText text = base_.bufferedText();
  lastBuffered_ = text.data;
  return text;
}

void FingerprintedText::skipBufferedText(int64_t length) {
  if (lastBuffered_ != nullptr && length > 0) {
    see(lastBuffered_, static_cast<std::size_t>(length));
  }
  base_.skipBufferedText(length);
}

}  // namespace arvelt
