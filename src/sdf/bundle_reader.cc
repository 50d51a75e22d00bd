/*
 * Recognises ZIP data by its first bytes and unpacks the regular files of an archive one after
 * another into memory. open() must succeed before next() is called, since next() reads on through
 * the same archive handle. Each call of next() replaces the memfd of the call before, and the
 * destructor frees whatever is still held. Built without libarchive, open() just sets an error and
 * next() yields nothing.
 */
#include "sdf/bundle_reader.h"

#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(ARVELT_HAVE_LIBARCHIVE)
#include <archive.h>
#include <archive_entry.h>
#endif

namespace arvelt {

namespace {

// A packet inside a bundle larger than this is taken for a bomb.
constexpr int64_t PACKET_SIZE_MAX = int64_t{1} << 30;
constexpr std::size_t READ_PIECE = 1 << 16;

}  // namespace

bool looksLikeBundle(const unsigned char* header, int length) {
  // A local file header, or the end record of an empty archive.
  return length >= 4 && header[0] == 'P' && header[1] == 'K' &&
         ((header[2] == 3 && header[3] == 4) || (header[2] == 5 && header[3] == 6));
}

#if defined(ARVELT_HAVE_LIBARCHIVE)

bool BundleReader::available() { return true; }

BundleReader::~BundleReader() {
  if (archive_ != nullptr) archive_read_free(archive_);
  if (memory_ >= 0) close(memory_);
}

bool BundleReader::open(const std::string& path) {
  archive_ = archive_read_new();
  if (archive_ == nullptr) {
    error_ = "no memory for the bundle's reader";
    return false;
  }
  archive_read_support_format_zip(archive_);
  if (archive_read_open_filename(archive_, path.c_str(), READ_PIECE) != ARCHIVE_OK) {
    error_ = std::string("cannot be read as a ZIP bundle: ") + archive_error_string(archive_);
    return false;
  }
  return true;
}

bool BundleReader::next(std::string& name, std::string& packetPath) {
  // The path handed out last names this descriptor, so it stops working here. The -1 keeps the
  // destructor from closing the number again when no further packet follows.
  if (memory_ >= 0) close(memory_);
  memory_ = -1;
  for (;;) {
    struct archive_entry* entry = nullptr;
    int status = archive_read_next_header(archive_, &entry);
    if (status == ARCHIVE_EOF) return false;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      const char* why = archive_error_string(archive_);
      error_ = std::string("damaged bundle: ") + (why != nullptr ? why : "unreadable");
      return false;
    }
    // Directories and other special entries are passed over; libarchive skips their data at the
    // next header.
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* entryName = archive_entry_pathname(entry);
    name = entryName != nullptr ? entryName : "";
    memory_ = memfd_create("arvelt-sdf-packet", MFD_CLOEXEC);
    if (memory_ < 0) {
      error_ = std::string("no memory for a packet of the bundle: ") + std::strerror(errno);
      return false;
    }
    std::vector<char> piece(READ_PIECE);
    int64_t size = 0;
    for (;;) {
      la_ssize_t got = archive_read_data(archive_, piece.data(), piece.size());
      if (got == 0) break;
      if (got < 0) {
        error_ = name + ": damaged in the bundle: " + archive_error_string(archive_);
        return false;
      }
      size += got;
      // Checked before the piece is written, so the memfd never grows past the limit; exactly 1
      // GiB still passes.
      if (size > PACKET_SIZE_MAX) {
        error_ = name + ": more than 1 GiB unpacked; not a packet";
        return false;
      }
      // write may take less than it was given: of 65536 bytes with 40000 taken, the loop goes on
      // with the other 25536.
      for (const char* at = piece.data(); got > 0;) {
        ssize_t wrote = write(memory_, at, static_cast<std::size_t>(got));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
          error_ = std::string("no memory for a packet of the bundle: ") + std::strerror(errno);
          return false;
        }
        at += wrote;
        got -= wrote;
      }
    }
    // Opening this path gives a file position of its own, so reading starts at byte 0 although
    // memory_ stands at the end.
    packetPath = "/proc/self/fd/" + std::to_string(memory_);
    return true;
  }
}

#else

bool BundleReader::available() { return false; }

BundleReader::~BundleReader() = default;

bool BundleReader::open(const std::string&) {
  error_ = "a ZIP bundle, and this arvelt-sdf was built without libarchive to read one";
  return false;
}

bool BundleReader::next(std::string&, std::string&) { return false; }

#endif

}  // namespace arvelt
