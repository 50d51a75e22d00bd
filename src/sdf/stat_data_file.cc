#include "sdf/stat_data_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <vector>

#include "common/little_endian.h"
#include "sdf/stat_data_record.h"

namespace arvelt {

namespace {

// The journal, little-endian: "ARVSDFJ2", the sizes to cut the file and
// its duplicate index back to (8 bytes each; all ones for no index), the
// device and inode of the file it belongs to (8 bytes each), and a
// checksum of those 40 bytes (8 bytes). A journal cut short was being
// written when a run was killed, before anything was appended, and is only
// removed; a whole one of another file is left alone.
constexpr char JOURNAL_MAGIC[] = "ARVSDFJ2";
constexpr int JOURNAL_SIZE = 48;
constexpr uint64_t NO_INDEX = ~uint64_t{0};

// The constants and the order of the two steps belong to the journal format: if they change, a
// journal left by an earlier program no longer counts as whole, and is removed without the cut.
uint64_t checksumOf(const uint8_t* bytes, int length) {
  uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < length; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// Reads errno, so it has to be called before any close or unlink that could change it.
std::string failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  // "data" gives ".", "/data" gives "/" and "a/b/data" gives "a/b".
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

// Writes at a given offset and goes on after a short write, so the handle's own file position
// plays no part.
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
  // The cut is flushed here because callers remove the journal next; without it a crash could
  // bring back the longer file with nothing left to mark it.
  return result == 0 && fsync(handle) == 0;
}

// The file |path| names, every symbolic link resolved; for a file still to
// be created, its resolved directory and its name. False with |error| set
// where there is none (a link to nothing is not followed into a new file).
bool resolvePath(const std::string& path, bool create, std::string& resolved, std::string& error) {
  char buffer[PATH_MAX];
  int reason = 0;
  struct stat link;
  // Commands started together may all find no file and one of them make it
  // before another's second look: a name that is no link is looked up again.
  for (int look = 0; look < 3; ++look) {
    if (realpath(path.c_str(), buffer) != nullptr) {
      resolved = buffer;
      return true;
    }
    reason = errno;
    if (reason != ENOENT || !create || lstat(path.c_str(), &link) != 0) break;
    if (S_ISLNK(link.st_mode)) {
      error = path + ": a symbolic link to no file; left alone";
      return false;
    }
  }
  if (reason != ENOENT || !create || path.empty() || path.back() == '/') {
    errno = reason;
    error = failure("cannot open", path);
    return false;
  }
  std::string directory = directoryOf(path);
  if (realpath(directory.c_str(), buffer) == nullptr) {
    error = failure("cannot open", path);
    return false;
  }
  std::string name = path.substr(path.find_last_of('/') + 1);
  resolved = std::string(buffer) + (std::string(buffer) == "/" ? "" : "/") + name;
  return true;
}

// Opens |path| without following a link at its last component and without
// waiting on a FIFO; -1 and |error| set when it is no regular file with a
// single name.
int openRegular(const std::string& path, int flags, std::string& error) {
  int handle = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (handle < 0) {
    error = errno == ELOOP ? path + ": a symbolic link; left alone" : failure("cannot open", path);
    return -1;
  }
  struct stat info;
  if (fstat(handle, &info) != 0) {
    error = failure("cannot read the size of", path);
  } else if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file; left alone";
  } else if (info.st_nlink > 1) {
    error = path + ": has " + std::to_string(info.st_nlink) +
            " names (hard links), and a journal beside one of them would not be found beside " +
            "the others; left alone";
  } else {
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
  }
  ::close(handle);
  return -1;
}

}  // namespace

std::string journalPathOf(const std::string& path) { return path + "-journal"; }

std::string dupeIndexPathOf(const std::string& path) { return path + "-dupes"; }

// mkstemp fills in the six X's, and removePurgeLeftovers counts on exactly six of them at the end.
std::string purgeTemplateOf(const std::string& path) { return path + ".purge-XXXXXX"; }

StatDataFile::~StatDataFile() { close(); }

void StatDataFile::close() {
  // A flush at work must not go on to a descriptor closed, or reused.
  fileFlush_.wait();
  indexFlush_.wait();
  if (journalFlush_.joinable()) journalFlush_.join();
  if (handle_ >= 0) ::close(handle_);
  if (index_ >= 0) ::close(index_);
  handle_ = -1;
  index_ = -1;
}

bool StatDataFile::open(const std::string& path, const Notice& notice, std::string& error,
                        bool create, bool withIndex) {
  close();
  if (!resolvePath(path, create, path_, error)) return false;
  journal_ = journalPathOf(path_);
  indexPath_ = dupeIndexPathOf(path_);
  // Nothing but a regular file is opened at all: a device could act on
  // the open alone.
  struct stat named;
  if (stat(path_.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    error = path_ + ": not a regular file; left alone";
    return false;
  }
  // A purge renames a new file over the old one while others wait for the
  // old one's lock: whoever gets a lock on a file that is no longer at
  // |path| tries again.
  for (;;) {
    handle_ = openRegular(path_, O_RDWR | (create ? O_CREAT : 0), error);
    if (handle_ < 0) return false;
    int locked;
    do {
      locked = flock(handle_, LOCK_EX);
    } while (locked < 0 && errno == EINTR);
    if (locked < 0) {
      error = failure("cannot lock", path_);
      close();
      return false;
    }
    struct stat opened;
    if (fstat(handle_, &opened) != 0) {
      error = failure("cannot read the size of", path_);
      close();
      return false;
    }
    if (stat(path_.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      size_ = opened.st_size;
      device_ = opened.st_dev;
      inode_ = opened.st_ino;
      break;
    }
    close();
  }
  // An index that is there is opened by every command, to be cut back
  // with the file or trimmed by a purge; only an add creates one.
  bool ready = openIndex(withIndex, error) && applyJournal(notice, error) && checkRecords(error) &&
               removePurgeLeftovers(notice, error);
  if (!ready) close();
  return ready;
}

bool StatDataFile::openIndex(bool create, std::string& error) {
  struct stat info;
  if (!create && lstat(indexPath_.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = failure("cannot open", indexPath_);
      return false;
    }
    indexSize_ = 0;
    return true;
  }
  index_ = openRegular(indexPath_, O_RDWR | (create ? O_CREAT : 0), error);
  if (index_ < 0) return false;
  if (fstat(index_, &info) != 0) {
    error = failure("cannot read the size of", indexPath_);
    return false;
  }
  indexSize_ = info.st_size;
  // A new index belongs to whoever owns the file, so that their own adds
  // can write it after one by root.
  struct stat owner;
  if (indexSize_ == 0 && fstat(handle_, &owner) == 0 &&
      (info.st_uid != owner.st_uid || info.st_gid != owner.st_gid) &&
      fchown(index_, owner.st_uid, owner.st_gid) != 0) {
    error = failure("cannot give the owner of " + path_ + " to", indexPath_);
    return false;
  }
  return true;
}

bool StatDataFile::applyJournal(const Notice& notice, std::string& error) {
  int journal = ::open(journal_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (journal < 0) {
    if (errno == ENOENT) return true;
    error = errno == ELOOP ? journal_ + ": a symbolic link, not a journal; left alone"
                           : failure("cannot read", journal_);
    return false;
  }
  struct stat info;
  if (fstat(journal, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(journal);
    error = journal_ + ": not a regular file, not a journal; left alone";
    return false;
  }
  uint8_t bytes[JOURNAL_SIZE + 1];
  ssize_t got;
  do {
    got = read(journal, bytes, sizeof(bytes));
  } while (got < 0 && errno == EINTR);
  ::close(journal);
  if (got < 0) {
    error = failure("cannot read", journal_);
    return false;
  }
  std::size_t length = static_cast<std::size_t>(got);
  bool whole = length == JOURNAL_SIZE && std::memcmp(bytes, JOURNAL_MAGIC, 8) == 0 &&
               decodeFixed64(bytes + 40) == checksumOf(bytes, 40);
  bool cutShort =
      length < JOURNAL_SIZE && std::memcmp(bytes, JOURNAL_MAGIC, length < 8 ? length : 8) == 0;
  if (cutShort) return removeJournal(error);
  int64_t before = whole ? static_cast<int64_t>(decodeFixed64(bytes + 8)) : -1;
  uint64_t indexBefore = whole ? decodeFixed64(bytes + 16) : 0;
  bool ours =
      whole && decodeFixed64(bytes + 24) == static_cast<uint64_t>(device_) &&
      decodeFixed64(bytes + 32) == static_cast<uint64_t>(inode_) && before <= size_ &&
      (indexBefore == NO_INDEX || index_ < 0 || indexBefore <= static_cast<uint64_t>(indexSize_));
  if (!ours) {
    error = journal_ + ": not the journal of " + path_ +
            " (another file's, or no journal at all); left alone, and the file as it is";
    return false;
  }
  if (before < size_) {
    if (!cutTo(handle_, before)) {
      error = failure("cannot cut back", path_);
      return false;
    }
    notice(path_ + ": cut back from " + std::to_string(size_) + " to " + std::to_string(before) +
           " bytes: the records of an input whose adding did not finish (found " + journal_ + ")");
    size_ = before;
  }
  if (index_ >= 0) {
    int64_t indexBack = indexBefore == NO_INDEX ? 0 : static_cast<int64_t>(indexBefore);
    if (indexBack < indexSize_) {
      if (!cutTo(index_, indexBack)) {
        error = failure("cannot cut back", indexPath_);
        return false;
      }
      indexSize_ = indexBack;
    }
  }
  return removeJournal(error);
}

bool StatDataFile::checkRecords(std::string& error) {
  RecordScan scan(handle_);
  ScannedRecord record;
  while (scan.next(record)) {
  }
  if (scan.error()) {
    error = failure("cannot read", path_);
    return false;
  }
  if (scan.wholeEnd() == size_) return true;
  error = path_ + ": not a stat data file: its records end at byte " +
          std::to_string(scan.wholeEnd()) + " of " + std::to_string(size_) +
          (scan.cutShort() ? " in a record cut short" : " at a record without an area tag") +
          "; left as it is";
  return false;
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
  // A directory that cannot be listed does not stop the open; leftovers then simply stay.
  if (listing == nullptr) return true;
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    // Both the length and the prefix must fit: "data.purge-a1B2c3" belongs to "data", a name one
    // character longer does not.
    if (name.size() == namePrefix.size() + 6 && name.starts_with(namePrefix)) {
      leftovers.push_back(slash == std::string::npos ? name : prefix.substr(0, slash + 1) + name);
    }
  }
  closedir(listing);
  // Names are collected first and removed after the listing is closed, so the directory does not
  // change while it is read.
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
  // A journal already gone counts as removed. The directory is flushed after it, since a journal
  // that came back after a crash could cut off records already committed.
  if (unlink(journal_.c_str()) != 0 && errno != ENOENT) {
    error = failure("cannot remove", journal_);
    return false;
  }
  return syncDirectoryOf(journal_, error);
}

bool StatDataFile::writeJournal(std::string& error) {
  uint8_t bytes[JOURNAL_SIZE];
  std::memcpy(bytes, JOURNAL_MAGIC, 8);
  encodeFixed64(bytes + 8, static_cast<uint64_t>(size_));
  encodeFixed64(bytes + 16, index_ >= 0 ? static_cast<uint64_t>(indexSize_) : NO_INDEX);
  encodeFixed64(bytes + 24, static_cast<uint64_t>(device_));
  encodeFixed64(bytes + 32, static_cast<uint64_t>(inode_));
  encodeFixed64(bytes + 40, checksumOf(bytes, 40));
  // Whatever stands at the name now was put there by someone else: the
  // journal is a new file of its own, never one a link names.
  int journal =
      ::open(journal_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (journal < 0) {
    error = failure("cannot create", journal_);
    return false;
  }
  if (!writeAll(journal, reinterpret_cast<const char*>(bytes), JOURNAL_SIZE, 0)) {
    error = failure("cannot write", journal_);
    ::close(journal);
    // Nothing was appended; a journal cut short would only be removed.
    unlink(journal_.c_str());
    return false;
  }
  // The journal and its name go to disk on a thread of their own while
  // the input's first records are made; nothing is written before they
  // are there (journalOnDisk).
  auto flush = [this, journal] {
    journalError_ = fsync(journal) == 0 ? 0 : errno;
    ::close(journal);
    std::string error;
    if (journalError_ == 0 && !syncDirectoryOf(journal_, error)) directoryError_ = error;
  };
  if (journalFlush_.joinable()) journalFlush_.join();
  journalError_ = 0;
  directoryError_.clear();
  try {
    journalFlush_ = std::thread(flush);
  } catch (const std::system_error&) {
    flush();
  }
  return true;
}

bool StatDataFile::journalOnDisk(std::string& error) {
  if (journalFlush_.joinable()) journalFlush_.join();
  if (journalError_ != 0) {
    errno = journalError_;
    error = failure("cannot write", journal_);
    return false;
  }
  if (!directoryError_.empty()) {
    error = directoryError_;
    return false;
  }
  return true;
}

bool StatDataFile::begin(std::string& error) {
  if (rollbackFailed_) {
    error = path_ + ": left to be cut back by the next command";
    return false;
  }
  if (!writeJournal(error)) return false;
  sizeBefore_ = size_;
  indexSizeBefore_ = indexSize_;
  pending_.clear();
  inInput_ = true;
  return true;
}

bool StatDataFile::writePending(std::string& error) {
  if (pending_.empty()) return true;
  if (!journalOnDisk(error)) return false;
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
  if (pending_.empty() && bytes.size() >= STAT_DATA_WRITE_PIECE) {
    if (!journalOnDisk(error)) return false;
    if (!writeAll(handle_, bytes.data(), bytes.size(), size_)) {
      error = failure("cannot write", path_);
      return false;
    }
    startWriteback(size_, bytes.size());
    size_ += static_cast<int64_t>(bytes.size());
    return true;
  }
  pending_ += bytes;
  return pending_.size() < STAT_DATA_WRITE_PIECE || writePending(error);
}

bool StatDataFile::appendIndex(const std::string& bytes, std::string& error) {
  if (index_ < 0 || bytes.empty()) return true;
  if (!journalOnDisk(error)) return false;
  if (!writeAll(index_, bytes.data(), bytes.size(), indexSize_)) {
    error = failure("cannot write", indexPath_);
    return false;
  }
  // The index's flush at commit then waits for little more than the
  // file's own.
  sync_file_range(index_, indexSize_, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
  indexFlush_.wrote(index_, bytes.size());
  indexSize_ += static_cast<int64_t>(bytes.size());
  return true;
}

void StatDataFile::startWriteback(int64_t offset, std::size_t length) {
  // The disk starts on each piece at once, and the pieces are flushed
  // while the next are made, so that the flush at the end waits for the
  // last piece only; commit's fsync is what counts.
  sync_file_range(handle_, offset, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
  fileFlush_.wrote(handle_, length);
}

bool StatDataFile::commit(std::string& error) {
  if (!journalOnDisk(error) || !writePending(error)) return false;
  if (!fileFlush_.wait() || fsync(handle_) != 0) {
    error = failure("cannot flush", path_);
    return false;
  }
  if (!indexFlush_.wait() ||
      (index_ >= 0 && indexSize_ != indexSizeBefore_ && fsync(index_) != 0)) {
    error = failure("cannot flush", indexPath_);
    return false;
  }
  inInput_ = false;
  return removeJournal(error);
}

bool StatDataFile::rollback(std::string& error) {
  // What the flushes at work did is cut away in any case.
  fileFlush_.wait();
  indexFlush_.wait();
  if (journalFlush_.joinable()) journalFlush_.join();
  pending_.clear();
  inInput_ = false;
  bool indexBack = index_ < 0 || indexSize_ == indexSizeBefore_ || cutTo(index_, indexSizeBefore_);
  if (!cutTo(handle_, sizeBefore_) || !indexBack) {
    rollbackFailed_ = true;
    error = failure("cannot cut back", indexBack ? path_ : indexPath_) + " (" + journal_ +
            " is kept for the next command)";
    return false;
  }
  size_ = sizeBefore_;
  indexSize_ = indexSizeBefore_;
  return removeJournal(error);
}

// |replacement| has to be in the same file system for the rename, and flushed by the caller.
// handle_ and size_ still belong to the old file afterwards, so open must come before further use.
bool StatDataFile::replaceWith(const std::string& replacement, std::string& error) {
  if (rename(replacement.c_str(), path_.c_str()) != 0) {
    error = failure("cannot rename " + replacement + " to", path_);
    return false;
  }
  return syncDirectoryOf(path_, error);
}

bool StatDataFile::rewriteIndex(int64_t from, const std::string& entries, std::string& error) {
  if (index_ < 0) return true;
  if (!writeAll(index_, entries.data(), entries.size(), from) ||
      !cutTo(index_, from + static_cast<int64_t>(entries.size()))) {
    error = failure("cannot write", indexPath_);
    return false;
  }
  indexSize_ = from + static_cast<int64_t>(entries.size());
  return true;
}

}  // namespace arvelt
