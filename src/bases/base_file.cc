#include "bases/base_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace arvelt {

namespace {

// The buffer begins on a page, and is filled from the start of the file's
// page that holds the position: the kernel copies page to page at full
// speed, while a buffer a few bytes ahead of the file's page offset (as an
// unaligned allocation makes it) is filled at a fraction of that speed.
constexpr int PAGE_SIZE = 4096;

}  // namespace

BaseFile::~BaseFile() {
  close();
  if (buffer_ != nullptr) ::operator delete[](buffer_, std::align_val_t(PAGE_SIZE));
}

bool BaseFile::open(const std::string& path) {
  close();
  // Only a regular file is read. A named pipe, a device or a symbolic
  // link to one (/dev/zero as an index) would hang the run or never end,
  // so it reads as missing, like a directory. O_NONBLOCK keeps the open of
  // a pipe from waiting for a writer; regular files ignore it.
  int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) return false;
  struct stat info;
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(handle);
    return false;
  }
  adopt(handle, info.st_size);
  return true;
}

bool BaseFile::openCopyOf(const BaseFile& other) {
  close();
  if (other.handle_ < 0) return false;
  // A duplicate of the handle, not the path opened again: the copy reads
  // the very file the walk began with, even when the path has changed.
  int handle = fcntl(other.handle_, F_DUPFD_CLOEXEC, 0);
  if (handle < 0) return false;
  adopt(handle, other.size_);
  return true;
}

void BaseFile::adopt(int handle, int64_t size) {
  handle_ = handle;
  size_ = size;
  position_ = 0;
  bufferStart_ = 0;
  bufferFilled_ = 0;
}

void BaseFile::close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
  bufferFilled_ = 0;
}

void BaseFile::setFillSize(int bytes) {
  if (bytes > BUFFER_SIZE) bytes = BUFFER_SIZE;
  bytes -= bytes % PAGE_SIZE;
  fillSize_ = bytes < PAGE_SIZE ? PAGE_SIZE : bytes;
}

bool BaseFile::seek(int64_t position) {
  if (handle_ < 0 || position < 0) return false;
  position_ = position;
  return true;
}

bool BaseFile::fill() {
  if (buffer_ == nullptr) {
    buffer_ = static_cast<uint8_t*>(::operator new[](BUFFER_SIZE, std::align_val_t(PAGE_SIZE)));
  }
  int64_t start = position_ - position_ % PAGE_SIZE;
  int filled = 0;
  while (filled < fillSize_) {
    ssize_t got = pread(handle_, buffer_ + filled, fillSize_ - filled, start + filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<int>(got);
    // A short read of a regular file means its end was reached.
    if (filled < fillSize_) break;
  }
  bufferStart_ = start;
  bufferFilled_ = filled;
  return filled > position_ - start;
}

int BaseFile::read(void* destination, int length) {
  if (handle_ < 0 || length <= 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(destination);
  int delivered = 0;
  while (delivered < length) {
    int64_t offset = position_ - bufferStart_;
    if (offset < 0 || offset >= bufferFilled_) {
      if (!fill()) break;
      offset = position_ - bufferStart_;
    }
    int available = bufferFilled_ - static_cast<int>(offset);
    int take = length - delivered < available ? length - delivered : available;
    std::memcpy(out + delivered, buffer_ + offset, take);
    delivered += take;
    position_ += take;
  }
  return delivered;
}

int BaseFile::fillAndReadAvailable(const uint8_t** data, int length) {
  if (handle_ < 0 || length <= 0) return 0;
  int64_t offset = position_ - bufferStart_;
  if (offset < 0 || offset >= bufferFilled_) {
    if (!fill()) return 0;
    offset = position_ - bufferStart_;
  }
  int available = bufferFilled_ - static_cast<int>(offset);
  int take = length < available ? length : available;
  *data = buffer_ + offset;
  position_ += take;
  return take;
}

int BaseFile::peekAvailable(const uint8_t** data) {
  if (handle_ < 0) return 0;
  int64_t offset = position_ - bufferStart_;
  if (offset < 0 || offset >= bufferFilled_) {
    if (!fill()) return 0;
    offset = position_ - bufferStart_;
  }
  *data = buffer_ + offset;
  return bufferFilled_ - static_cast<int>(offset);
}

}  // namespace arvelt
