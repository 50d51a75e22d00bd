/*
 * Reads a directory in which each *.MSG file is one message, in the order the directory lists
 * them. open() searches as far as the first matching name and holds it for the first
 * nextMessage(), which opens a file, decodes its header and leaves the position at the text. The
 * text is then taken through nextTextPiece(), or through bufferedText() and skipBufferedText();
 * these share the open file, the block in text_ and the end mark, which the next nextMessage()
 * starts afresh.
 */
#include "bases/fido_base.h"

#include <cstring>

#include "bases/dos_stamp.h"
#include "common/dates.h"
#include "common/letter_case.h"
#include "common/little_endian.h"

namespace arvelt {

namespace {

constexpr TextRules FIDO_TEXT{512, 0, true};

bool isMessageFileName(const char* name) {
  std::size_t length = std::strlen(name);
  // The length test comes first, as a shorter name would put the pointer ahead of its start.
  return length >= 4 && compareNoCase(name + length - 4, ".MSG") == 0;
}

}  // namespace

FidoBase::FidoBase(const std::string& directory) : directoryPath_(directory) {
  // File names are appended directly to this path, so it needs its slash; an empty path stays
  // empty and names files in the current directory.
  if (!directoryPath_.empty() && directoryPath_.back() != '/') directoryPath_ += '/';
}

FidoBase::~FidoBase() { close(); }

int FidoBase::open() {
  listing_ = opendir(directoryPath_.empty() ? "." : directoryPath_.c_str());
  if (listing_ == nullptr) return -1;
  const char* first = nextMatchingEntry();
  // A directory without a message file is reported like one that cannot be opened.
  if (first == nullptr) return -1;
  // This entry is already taken off the listing, so without keeping it the first message would be
  // skipped.
  pendingEntry_ = first;
  hasPendingEntry_ = true;
  return 1;
}

const char* FidoBase::nextMatchingEntry() {
  if (listing_ == nullptr) return nullptr;
  while (dirent* entry = readdir(listing_)) {
    if (isMessageFileName(entry->d_name)) return entry->d_name;
  }
  return nullptr;
}

int FidoBase::nextMessage(MessageInfo& info) {
  info.areaTag[0] = '\0';
  messageFile_.close();
  std::string name;
  if (hasPendingEntry_) {
    name = pendingEntry_;
    hasPendingEntry_ = false;
  } else {
    const char* entry = nextMatchingEntry();
    if (entry == nullptr) return 0;
    name = entry;
  }
  if (!messageFile_.open(directoryPath_ + name)) return 0;
  uint8_t header[FIDO_HEADER_READ];
  if (messageFile_.read(header, FIDO_HEADER_READ) < FIDO_HEADER_READ) return 0;

  info.clear();
  copyStoredText(header + FIDO_FROM_OFFSET, NAME_LENGTH, info.fromName, NAME_LENGTH);
  copyStoredText(header + FIDO_TO_OFFSET, NAME_LENGTH, info.toName, NAME_LENGTH);
  copyStoredText(header + FIDO_SUBJECT_OFFSET, SUBJECT_LENGTH, info.subject, SUBJECT_LENGTH);
  char date[FIDO_DATE_SIZE + 1];
  copyStoredText(header + FIDO_DATE_OFFSET, FIDO_DATE_SIZE, date, FIDO_DATE_SIZE);
  parseFtsDate(date, info.writtenTime);

  uint8_t arrived[FIDO_ARRIVED_SIZE];
  // If the seek or the full read fails, receivedTime stays as info.clear() left it.
  if (arrivalWanted_ && messageFile_.seek(FIDO_ARRIVED_OFFSET) &&
      messageFile_.read(arrived, FIDO_ARRIVED_SIZE) == FIDO_ARRIVED_SIZE) {
    info.receivedTime = breakDownDosStamp(arrived);
  }
  if (originsWanted_) {
    beginOrigins();
    uint8_t origin[FIDO_ORIGIN_SIZE];
    if (messageFile_.seek(FIDO_ORIGIN_OFFSET) &&
        messageFile_.read(origin, FIDO_ORIGIN_SIZE) == FIDO_ORIGIN_SIZE) {
      keepHeaderOrigin(0, decodeFixed16(origin + FIDO_ORIGIN_NET),
                       decodeFixed16(origin + FIDO_ORIGIN_NODE), 0);
    }
  }
  // The optional reads above move the position, so this seek has to follow them.
  messageFile_.seek(FIDO_TEXT_OFFSET);
  text_.reset();
  textAtEnd_ = false;
  return 1;
}

int FidoBase::close() {
  if (listing_ != nullptr) closedir(listing_);
  listing_ = nullptr;
  messageFile_.close();
  return 0;
}

bool FidoBase::nextTextPiece(std::string_view& piece, int size) {
  // Once bufferedText() has met the end, no further read of the file is tried for this message.
  if (textAtEnd_ && size > 0) {
    piece = std::string_view();
    return false;
  }
  return readBlockTextPiece(messageFile_, text_, FIDO_TEXT, nullptr, piece, size);
}

BufferedText FidoBase::bufferedText() {
  // The next block as the text pieces fetch it: as far as the buffer holds.
  if (textAtEnd_) return {};
  // A new block is fetched only when the current one is used up, so repeated calls without a skip
  // do not lose bytes.
  if (text_.textPos >= text_.textFilled && !text_.fetchAvailable(messageFile_)) {
    textAtEnd_ = true;
    return {};
  }
  return text_.rest(true);
}

// The length is not checked here; it must not exceed what the last bufferedText() gave.
void FidoBase::skipBufferedText(int64_t length) { text_.textPos += static_cast<int32_t>(length); }

}  // namespace arvelt
