#include "sdf/stat_data_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "common/little_endian.h"
#include "sdf/stat_data_record.h"

namespace arvelt {

namespace {

// The journal: "ARVSDFJ1", the size to cut back to (8 bytes), and a
// checksum of those 16 bytes (8 bytes), little-endian. A journal that is
// not whole was being written when a run was killed, before anything was
// appended, and is only removed.
constexpr char JOURNAL_MAGIC[] = "ARVSDFJ1";
constexpr int JOURNAL_SIZE = 24;
// Records wait in memory up to this much before they are written.
constexpr std::size_t WRITE_PIECE = 1 << 20;

uint64_t checksumOf(const uint8_t* bytes, int length) {
  uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < length; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Flushes the directory entry of |path| (a rename, a new or removed name).
bool syncDirectoryOf(const std::string& path, std::string& error) {
  std::string directory = directoryOf(path);
  int handle = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    error = failure("cannot open the directory", directory);
    return false;
  }
  bool synced = fsync(handle) == 0;
  if (!synced) error = failure("cannot flush the directory", directory);
  ::close(handle);
  return synced;
}

bool writeAll(int handle, const char* bytes, std::size_t length, int64_t offset) {
  while (length > 0) {
    ssize_t wrote = pwrite(handle, bytes, length, offset);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    bytes += wrote;
    length -= static_cast<std::size_t>(wrote);
    offset += wrote;
  }
  return true;
}

bool cutTo(int handle, int64_t size) {
  int result;
  do {
    result = ftruncate(handle, size);
  } while (result < 0 && errno == EINTR);
  return result == 0 && fsync(handle) == 0;
}

}  // namespace

std::string journalPathOf(const std::string& path) { return path + "-journal"; }

std::string purgeTemplateOf(const std::string& path) { return path + ".purge-XXXXXX"; }

StatDataFile::~StatDataFile() { close(); }

void StatDataFile::close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

bool StatDataFile::open(const std::string& path, const Notice& notice, std::string& error,
                        bool create) {
  close();
  path_ = path;
  journal_ = journalPathOf(path);
  // A purge renames a new file over the old one while others wait for the
  // old one's lock: whoever gets a lock on a file that is no longer at
  // |path| tries again.
  for (;;) {
    handle_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (handle_ < 0) {
      error = failure("cannot open", path);
      return false;
    }
    int locked;
    do {
      locked = flock(handle_, LOCK_EX);
    } while (locked < 0 && errno == EINTR);
    if (locked < 0) {
      error = failure("cannot lock", path);
      close();
      return false;
    }
    struct stat opened, named;
    if (fstat(handle_, &opened) != 0) {
      error = failure("cannot read the size of", path);
      close();
      return false;
    }
    if (!S_ISREG(opened.st_mode)) {
      error = path + ": not a regular file";
      close();
      return false;
    }
    if (stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      size_ = opened.st_size;
      break;
    }
    close();
  }
  if (!repair(notice, error)) {
    close();
    return false;
  }
  return true;
}

bool StatDataFile::repair(const Notice& notice, std::string& error) {
  int journal = ::open(journal_.c_str(), O_RDONLY | O_CLOEXEC);
  if (journal >= 0) {
    uint8_t bytes[JOURNAL_SIZE];
    ssize_t got = read(journal, bytes, JOURNAL_SIZE);
    ::close(journal);
    bool whole = got == JOURNAL_SIZE && std::memcmp(bytes, JOURNAL_MAGIC, 8) == 0 &&
                 decodeFixed64(bytes + 16) == checksumOf(bytes, 16);
    int64_t before = whole ? static_cast<int64_t>(decodeFixed64(bytes + 8)) : size_;
    if (whole && before < size_) {
      if (!cutTo(handle_, before)) {
        error = failure("cannot cut back", path_);
        return false;
      }
      notice(path_ + ": cut back from " + std::to_string(size_) + " to " + std::to_string(before) +
             " bytes: the records of an input whose adding did not " + "finish (found " + journal_ +
             ")");
      size_ = before;
    }
    if (!removeJournal(error)) return false;
  } else if (errno != ENOENT) {
    error = failure("cannot read", journal_);
    return false;
  }

  if (!removePurgeLeftovers(notice, error)) return false;

  RecordScan scan(handle_);
  ScannedRecord record;
  while (scan.next(record)) {
  }
  if (scan.error()) {
    error = failure("cannot read", path_);
    return false;
  }
  if (scan.cutShort()) {
    int64_t whole = scan.wholeEnd();
    if (!cutTo(handle_, whole)) {
      error = failure("cannot cut", path_);
      return false;
    }
    notice(path_ + ": cut off " + std::to_string(size_ - whole) + " bytes at byte " +
           std::to_string(whole) + ": a record cut short by the end of the file");
    size_ = whole;
  }
  return true;
}

bool StatDataFile::removePurgeLeftovers(const Notice& notice, std::string& error) {
  // Under the lock no purge is at work: a new file of one is what a killed
  // purge left, and the old file is still the whole one.
  std::string pattern = purgeTemplateOf(path_);
  std::string prefix = pattern.substr(0, pattern.size() - 6);
  std::size_t slash = prefix.find_last_of('/');
  std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  std::string directory = directoryOf(path_);
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return true;
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name.size() == namePrefix.size() + 6 && name.starts_with(namePrefix)) {
      leftovers.push_back(slash == std::string::npos ? name : prefix.substr(0, slash + 1) + name);
    }
  }
  closedir(listing);
  for (const std::string& leftover : leftovers) {
    if (unlink(leftover.c_str()) != 0) {
      error = failure("cannot remove", leftover);
      return false;
    }
    notice(leftover + ": removed, the new file of a purge that did not finish");
  }
  return leftovers.empty() || syncDirectoryOf(path_, error);
}

bool StatDataFile::removeJournal(std::string& error) {
  if (unlink(journal_.c_str()) != 0 && errno != ENOENT) {
    error = failure("cannot remove", journal_);
    return false;
  }
  return syncDirectoryOf(journal_, error);
}

bool StatDataFile::begin(std::string& error) {
  if (rollbackFailed_) {
    error = path_ + ": left to be cut back by the next command";
    return false;
  }
  uint8_t bytes[JOURNAL_SIZE];
  std::memcpy(bytes, JOURNAL_MAGIC, 8);
  encodeFixed64(bytes + 8, static_cast<uint64_t>(size_));
  encodeFixed64(bytes + 16, checksumOf(bytes, 16));
  int journal = ::open(journal_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (journal < 0) {
    error = failure("cannot create", journal_);
    return false;
  }
  bool written = writeAll(journal, reinterpret_cast<const char*>(bytes), JOURNAL_SIZE, 0) &&
                 fsync(journal) == 0;
  if (!written) error = failure("cannot write", journal_);
  ::close(journal);
  if (!written) {
    // Nothing was appended; a journal cut short would only be removed.
    unlink(journal_.c_str());
    return false;
  }
  if (!syncDirectoryOf(journal_, error)) return false;
  sizeBefore_ = size_;
  pending_.clear();
  inInput_ = true;
  return true;
}

bool StatDataFile::writePending(std::string& error) {
  if (pending_.empty()) return true;
  if (!writeAll(handle_, pending_.data(), pending_.size(), size_)) {
    error = failure("cannot write", path_);
    return false;
  }
  startWriteback(size_, pending_.size());
  size_ += static_cast<int64_t>(pending_.size());
  pending_.clear();
  return true;
}

bool StatDataFile::append(const std::string& bytes, std::string& error) {
  if (pending_.empty() && bytes.size() >= WRITE_PIECE) {
    if (!writeAll(handle_, bytes.data(), bytes.size(), size_)) {
      error = failure("cannot write", path_);
      return false;
    }
    startWriteback(size_, bytes.size());
    size_ += static_cast<int64_t>(bytes.size());
    return true;
  }
  pending_ += bytes;
  return pending_.size() < WRITE_PIECE || writePending(error);
}

void StatDataFile::startWriteback(int64_t offset, std::size_t length) {
  // The disk starts on each piece at once, so that the flush at the end
  // waits for the last piece only; commit's fsync is what counts.
  sync_file_range(handle_, offset, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

bool StatDataFile::commit(std::string& error) {
  if (!writePending(error)) return false;
  if (fsync(handle_) != 0) {
    error = failure("cannot flush", path_);
    return false;
  }
  inInput_ = false;
  return removeJournal(error);
}

bool StatDataFile::rollback(std::string& error) {
  pending_.clear();
  inInput_ = false;
  if (!cutTo(handle_, sizeBefore_)) {
    rollbackFailed_ = true;
    error = failure("cannot cut back", path_) + " (" + journal_ + " is kept for the next command)";
    return false;
  }
  size_ = sizeBefore_;
  return removeJournal(error);
}

bool StatDataFile::replaceWith(const std::string& replacement, std::string& error) {
  if (rename(replacement.c_str(), path_.c_str()) != 0) {
    error = failure("cannot rename " + replacement + " to", path_);
    return false;
  }
  return syncDirectoryOf(path_, error);
}

}  // namespace arvelt
