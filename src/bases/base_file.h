#ifndef ARVELT_BASES_BASE_FILE_H_
#define ARVELT_BASES_BASE_FILE_H_

// One file of a message base, opened read-only and read through a large
// buffer, so that records and text blocks cost no system call each.
// Positions and short reads behave like read(2) and lseek(2) on the file.

#include <cstdint>
#include <string>

namespace arvelt {

class BaseFile {
 public:
  BaseFile() = default;
  ~BaseFile();
  BaseFile(const BaseFile&) = delete;
  BaseFile& operator=(const BaseFile&) = delete;

  // Opens |path| read-only. Only a regular file is opened, never a
  // directory, a pipe or a device. Returns isOpen().
  bool open(const std::string& path);
  // Opens the file |other| has open, for a reader on another thread: the
  // same file, its own position and buffer. Closed when |other| is.
  // Returns isOpen().
  bool openCopyOf(const BaseFile& other);
  bool isOpen() const { return handle_ >= 0; }
  void close();
  // The size of the file when it was opened; 0 when it is not open.
  int64_t size() const { return handle_ >= 0 ? size_ : 0; }

  // How many bytes a refill of the buffer reads at most: whole pages, at
  // least one, at most the buffer (the default). The bytes delivered are
  // the same at every size; a reader that takes a few kilobytes here and
  // there (a shard of an index) need not copy the whole buffer's worth.
  void setFillSize(int bytes);

  // Sets the position from the start of the file. False (position kept)
  // for a negative position or a file that is not open; a position past the
  // end is allowed and reads nothing.
  bool seek(int64_t position);
  int64_t position() const { return position_; }

  // Reads up to |length| bytes at the position and advances it. Returns the
  // number delivered: fewer at the end of the file, 0 at the end, on a read
  // error or when the file is not open.
  int read(void* destination, int length);

  // Reads as read() does, the same bytes and count, but when all |length|
  // of them are in the buffer already they are not copied: |data| points
  // at them there, valid until the next call on this file. Otherwise they
  // are read into |destination| and |data| points there.
  // Inline: the readers take every record and header through it.
  int readInPlace(const uint8_t** data, void* destination, int length) {
    int64_t offset = position_ - bufferStart_;
    if (handle_ >= 0 && length > 0 && offset >= 0 && offset + length <= bufferFilled_) {
      *data = buffer_ + offset;
      position_ += length;
      return length;
    }
    *data = static_cast<const uint8_t*>(destination);
    return read(destination, length);
  }

  // Reads up to |length| bytes at the position without copying them: as
  // many as the buffer holds from there on (it is filled first when it
  // holds none), so fewer than |length| may come before the end. |data|
  // points at them, valid until the next call on this file. Returns the
  // count: 0 at the end, on a read error or when the file is not open.
  // Inline where the buffer holds bytes at the position: a text is
  // fetched through it for every message.
  int readAvailable(const uint8_t** data, int length) {
    int64_t offset = position_ - bufferStart_;
    if (handle_ < 0 || length <= 0 || offset < 0 || offset >= bufferFilled_) {
      return fillAndReadAvailable(data, length);
    }
    int available = bufferFilled_ - static_cast<int>(offset);
    int take = length < available ? length : available;
    *data = buffer_ + offset;
    position_ += take;
    return take;
  }

  // The bytes readAvailable would give, without moving the position: for
  // a reader that takes records of its own from them, and then seeks.
  int peekAvailable(const uint8_t** data);

 private:
  // Large enough that reading a big area costs few system calls.
  static constexpr int BUFFER_SIZE = 256 * 1024;

  // Reads the open |handle| of a file of |size| bytes from its start.
  void adopt(int handle, int64_t size);

  // Makes the buffer hold bytes from position_ on (and from the start of
  // its page); false when none at position_ come.
  bool fill();
  // readAvailable where the buffer holds nothing at the position.
  int fillAndReadAvailable(const uint8_t** data, int length);

  int handle_ = -1;
  int64_t size_ = 0;
  int64_t position_ = 0;
  // The buffer holds the file's bytes from bufferStart_ to bufferStart_ + bufferFilled_.
  uint8_t* buffer_ = nullptr;
  int64_t bufferStart_ = 0;
  int bufferFilled_ = 0;
  int fillSize_ = BUFFER_SIZE;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_BASE_FILE_H_
