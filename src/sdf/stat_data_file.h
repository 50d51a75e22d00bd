#ifndef ARVELT_SDF_STAT_DATA_FILE_H_
#define ARVELT_SDF_STAT_DATA_FILE_H_

// The stat data file opened for writing: held under an exclusive lock for
// a whole command, appended to one input at a time, all or nothing. Before
// an input's records are appended, a rollback journal beside the file
// (FILE-journal) names the file by device and inode and the sizes to cut
// the file and its duplicate index back to; it is removed once the records
// are on disk. A run killed in between leaves the journal, and the next
// command cuts the file back by it. The file is the one the given name
// resolves to: a symbolic link leads to the same journal as the real name.
//
// Only a regular file with one name that reads as stat data records from
// its first byte is taken; anything else is refused and left as it is.
// Nothing is ever cut off the file but what its own journal names.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "sdf/background_flush.h"

namespace arvelt {

// Records wait in memory up to this much before they are written; pieces
// this large are written as they come.
constexpr std::size_t STAT_DATA_WRITE_PIECE = 256 << 10;

// Says one line on the operator's console.
using Notice = std::function<void(const std::string&)>;

// The journal beside |path|.
std::string journalPathOf(const std::string& path);
// The duplicate index beside |path|.
std::string dupeIndexPathOf(const std::string& path);
// The pattern of a purge's new file beside |path| (for mkstemp).
std::string purgeTemplateOf(const std::string& path);

class StatDataFile {
 public:
  StatDataFile() = default;
  ~StatDataFile();
  StatDataFile(const StatDataFile&) = delete;
  StatDataFile& operator=(const StatDataFile&) = delete;

  // Opens the file |path| names (creating it when missing, where |create|)
  // for reading and writing, with its duplicate index where |withIndex|,
  // and waits for its exclusive lock; then repairs what a killed run left:
  // cuts the file (and index) back to the sizes its journal names, removes
  // the new file of a purge that did not finish, and says so through
  // |notice|. False with |error| set when any of that fails or the file is
  // not one to write.
  bool open(const std::string& path, const Notice& notice, std::string& error, bool create = true,
            bool withIndex = false);
  // The file's own path, with every symbolic link resolved.
  const std::string& path() const { return path_; }
  int handle() const { return handle_; }
  // The duplicate index, open where asked for: -1 otherwise.
  int indexHandle() const { return index_; }
  const std::string& indexPath() const { return indexPath_; }
  // The size of the index, its entries of the present input included,
  // and where the present input's entries begin.
  int64_t indexSize() const { return indexSize_; }
  int64_t indexSizeBefore() const { return indexSizeBefore_; }
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }
  // The size of the file, as far as the records appended so far reach.
  int64_t size() const { return size_ + static_cast<int64_t>(pending_.size()); }

  // Starts an input: writes the journal of the present sizes, which is
  // flushed to disk before anything of the input is written (a failed
  // flush fails that write). Refused after a rollback that failed, whose
  // journal must stay.
  bool begin(std::string& error);
  // Appends |bytes| to the input's records (written out in large pieces).
  bool append(const std::string& bytes, std::string& error);
  // Appends |bytes| to the duplicate index within the input.
  bool appendIndex(const std::string& bytes, std::string& error);
  // Ends the input: its records and index entries are flushed to disk,
  // then the journal is removed.
  bool commit(std::string& error);
  // Drops the input: the file and index are cut back to their sizes at
  // begin() and flushed, then the journal is removed. When that fails the
  // journal stays, so that the next command cuts the file back.
  bool rollback(std::string& error);

  // Puts |replacement|, a flushed file in the same directory, in the
  // file's place (rename, then a flush of the directory); the lock stays
  // held on the old file until close, which waiting commands notice.
  bool replaceWith(const std::string& replacement, std::string& error);
  // Replaces the index's bytes behind its header by |entries| (a purge's
  // trim or a rebuild); the index is only a help, so it is cut in place.
  bool rewriteIndex(int64_t from, const std::string& entries, std::string& error);

  void close();

 private:
  bool openIndex(bool create, std::string& error);
  bool writePending(std::string& error);
  void startWriteback(int64_t offset, std::size_t length);
  bool writeJournal(std::string& error);
  // Waits until the journal begin() wrote is on disk, with its name.
  bool journalOnDisk(std::string& error);
  bool removeJournal(std::string& error);
  bool applyJournal(const Notice& notice, std::string& error);
  bool checkRecords(std::string& error);
  bool removePurgeLeftovers(const Notice& notice, std::string& error);

  std::string path_;
  std::string journal_;
  std::string indexPath_;
  int handle_ = -1;
  int index_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int64_t size_ = 0;             // bytes on the file
  int64_t sizeBefore_ = 0;       // at begin()
  int64_t indexSize_ = 0;        // bytes on the index
  int64_t indexSizeBefore_ = 0;  // at begin()
  bool inInput_ = false;
  bool rollbackFailed_ = false;  // the journal must stay for the next command
  std::string pending_;          // appended, not yet written
  BackgroundFlush fileFlush_;    // of the pieces of the present input
  BackgroundFlush indexFlush_;
  std::thread journalFlush_;    // puts the journal begin() wrote on disk
  int journalError_ = 0;        // what its flush failed with (errno)
  std::string directoryError_;  // or the flush of the journal's name
};

}  // namespace arvelt

#endif  // ARVELT_SDF_STAT_DATA_FILE_H_
