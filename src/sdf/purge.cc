/*
 * Copies the records to keep in one pass into a temporary file, which StatDataFile then renames
 * into place. |file| stays open throughout, and with it the lock that keeps other commands from
 * adding meanwhile. An error on the way lands in result.failure and the temporary file is
 * unlinked; one left by a killed run goes at the next open. The duplicate index is not touched
 * here.
 */
#include "sdf/purge.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "sdf/stat_data_record.h"

namespace arvelt {

namespace {

constexpr std::size_t WRITE_PIECE = 1 << 20;

bool writeAll(int handle, const std::string& bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t wrote = write(handle, at, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of 0 bytes sets no errno, yet the caller builds its message from it.
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    at += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

PurgeResult purgeBefore(StatDataFile& file, uint32_t firstKept) {
  PurgeResult result;
  std::string temporary = purgeTemplateOf(file.path());
  // mkstemp fills in the X's in place: |temporary| is the real name from here on.
  int handle = mkstemp(temporary.data());
  if (handle < 0) {
    result.failure = "cannot create " + temporary + ": " + std::strerror(errno);
    return result;
  }
  // The new file takes the old one's owner, group and mode: a purge by
  // root of a file another user adds to leaves it theirs.
  struct stat old;
  // Owner before mode: a chown can clear the set-user-ID and set-group-ID bits, which fchmod then
  // restores.
  if (fstat(file.handle(), &old) != 0 || fchown(handle, old.st_uid, old.st_gid) != 0 ||
      fchmod(handle, old.st_mode & 07777) != 0) {
    result.failure = "cannot give " + temporary + " the owner and mode of " + file.path() + ": " +
                     std::strerror(errno);
    ::close(handle);
    unlink(temporary.c_str());
    return result;
  }

  RecordScan scan(file.handle());
  ScannedRecord record;
  std::string kept;
  bool written = true;
  while (written && scan.next(record)) {
    if (record.receivedSeconds < firstKept) {
      ++result.dropped;
      continue;
    }
    ++result.kept;
    kept.append(reinterpret_cast<const char*>(record.bytes),
                static_cast<std::size_t>(record.length));
    if (kept.size() >= WRITE_PIECE) {
      written = writeAll(handle, kept);
      kept.clear();
    }
  }
  if (written) written = writeAll(handle, kept);
  // A failed write skips the fsync, so errno is still the write's.
  if (!written || fsync(handle) != 0) {
    result.failure = "cannot write " + temporary + ": " + std::strerror(errno);
  } else if (scan.error()) {
    // The loop ends alike at the last record and on a read error; unchecked, a partial copy would
    // replace the file.
    result.failure = "cannot read " + file.path() + ": " + std::strerror(errno);
  } else if (scan.stoppedAtEmptyTag() && scan.wholeEnd() < file.size()) {
    // The reader sees nothing behind such a record either, but the bytes
    // are not the purge's to drop.
    result.failure = file.path() + ": the records end at byte " + std::to_string(scan.wholeEnd()) +
                     ", a record without an area tag";
  }
  ::close(handle);
  if (!result.failure.empty()) {
    unlink(temporary.c_str());
    return result;
  }
  // Only the name changes: |file| keeps its handle and size on the old inode.
  if (!file.replaceWith(temporary, result.failure)) {
    unlink(temporary.c_str());
    return result;
  }
  result.done = true;
  return result;
}

}  // namespace arvelt
