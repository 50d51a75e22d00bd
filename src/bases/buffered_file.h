#ifndef ARVELT_BASES_BUFFERED_FILE_H_
#define ARVELT_BASES_BUFFERED_FILE_H_

// Reads one file from its start towards its end through a memory buffer, so
// that single bytes and small fields cost no system call each. Used by the
// stat data file, whose records are read field by field.

#include <cstdint>
#include <string>

namespace arvelt {

class BufferedFile {
 public:
  // Opens |path| read-only; only a regular file is opened, never a
  // directory, a pipe or a device. When the open succeeded and |bufferSize|
  // is above 0 a buffer of that size is made; without one (also when no
  // memory is left for it) every read goes straight to the file.
  BufferedFile(const std::string& path, int bufferSize);
  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // The open file, or -1 when the open failed.
  int handle() const { return handle_; }
  // Size of the buffer; 0 when there is none.
  int32_t capacity() const { return capacity_; }

  // Delivers up to |length| bytes; fewer means the end of the file was
  // reached (a read error counts as the end), 0 that nothing was left.
  int read(void* destination, int length);

  // Stores bytes until |stopByte|, the end of the file or |maximum| bytes
  // stored, whichever comes first. A stop byte met is stored too but not
  // counted; nothing is appended. Returns the bytes stored before it.
  int readUntil(void* destination, uint8_t stopByte, int maximum);

  // The next bytes where they lie in the buffer, without a copy: makes up
  // to |length| of them lie there one behind the other (fewer at the end of
  // the file, or where the buffer is smaller) and points |data| at them,
  // valid until the next call on this file. Returns how many there are,
  // -1 when there is no buffer. The position moves only with skip().
  // Inline where the bytes are there already: the stat data file peeks
  // at every record.
  int peek(const uint8_t** data, int length) {
    if (buffer_ == nullptr || filled_ - position_ < length) return peekFilling(data, length);
    *data = buffer_ + position_;
    return length;
  }
  // Moves the position past |length| bytes of the last peek.
  void skip(int length) { position_ += length; }

 private:
  // Reads the next piece of the file into the buffer; false when none came.
  bool refill();
  // peek where the buffer holds fewer than |length| bytes from the position.
  int peekFilling(const uint8_t** data, int length);

  uint8_t* buffer_ = nullptr;
  int32_t capacity_ = 0;
  int32_t filled_ = 0;    // valid bytes in buffer_
  int32_t position_ = 0;  // index of the next byte to hand out
  int handle_ = -1;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_BUFFERED_FILE_H_
