#include "bases/buffered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace arvelt {

namespace {

// One read(2) of up to |length| bytes; a read error counts as the end.
int readOnce(int handle, void* destination, int length) {
  for (;;) {
    ssize_t got = ::read(handle, destination, static_cast<size_t>(length));
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<int>(got) : 0;
  }
}

}  // namespace

BufferedFile::BufferedFile(const std::string& path, int bufferSize) {
  // Only a regular file is read. A named pipe, a device or a symbolic
  // link to one (/dev/urandom as the file) would hang the run or never end,
  // so it reads as missing, like a directory. O_NONBLOCK keeps the open of
  // a pipe from waiting for a writer; regular files ignore it.
  int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) return;
  struct stat info;
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(handle);
    return;
  }
  handle_ = handle;
  if (bufferSize <= 0) return;
  buffer_ = new (std::nothrow) uint8_t[bufferSize];
  if (buffer_ != nullptr) capacity_ = bufferSize;
}

BufferedFile::~BufferedFile() {
  if (handle_ >= 0) ::close(handle_);
  delete[] buffer_;
}

bool BufferedFile::refill() {
  int got = readOnce(handle_, buffer_, capacity_);
  if (got <= 0) return false;
  filled_ = got;
  position_ = 0;
  return true;
}

int BufferedFile::read(void* destination, int length) {
  if (handle_ < 0 || length <= 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(destination);
  if (buffer_ == nullptr) return readOnce(handle_, out, length);
  int delivered = 0;
  while (delivered < length) {
    if (position_ >= filled_ && !refill()) break;
    int available = filled_ - position_;
    int take = length - delivered < available ? length - delivered : available;
    std::memcpy(out + delivered, buffer_ + position_, take);
    position_ += take;
    delivered += take;
  }
  return delivered;
}

int BufferedFile::readUntil(void* destination, uint8_t stopByte, int maximum) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  int stored = 0;
  if (buffer_ == nullptr) {
    while (stored < maximum && read(out + stored, 1) == 1 && out[stored] != stopByte) ++stored;
    return stored;
  }
  // Served from the buffer a run at a time: the same bytes as a read of one
  // byte after another, without a call per byte.
  while (stored < maximum) {
    if (position_ >= filled_ && !refill()) break;
    int available = filled_ - position_;
    int want = maximum - stored < available ? maximum - stored : available;
    const uint8_t* start = buffer_ + position_;
    const void* stop = std::memchr(start, stopByte, want);
    if (stop != nullptr) {
      int before = static_cast<int>(static_cast<const uint8_t*>(stop) - start);
      std::memcpy(out + stored, start, before + 1);
      position_ += before + 1;
      return stored + before;
    }
    std::memcpy(out + stored, start, want);
    position_ += want;
    stored += want;
  }
  return stored;
}

int BufferedFile::peekFilling(const uint8_t** data, int length) {
  if (buffer_ == nullptr) return -1;
  if (length > capacity_) length = capacity_;
  if (filled_ - position_ < length && handle_ >= 0) {
    // The bytes left move to the front, and the file fills in behind them,
    // as many reads as it takes: a record is never cut by a refill.
    int left = filled_ - position_;
    std::memmove(buffer_, buffer_ + position_, static_cast<std::size_t>(left));
    filled_ = left;
    position_ = 0;
    while (filled_ < length) {
      int got = readOnce(handle_, buffer_ + filled_, capacity_ - filled_);
      if (got <= 0) break;
      filled_ += got;
    }
  }
  *data = buffer_ + position_;
  int available = filled_ - position_;
  return available < length ? available : length;
}

}  // namespace arvelt
