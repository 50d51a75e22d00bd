#ifndef ARVELT_SDF_STAT_DATA_FILE_H_
#define ARVELT_SDF_STAT_DATA_FILE_H_

// The stat data file opened for writing: held under an exclusive lock for
// a whole command, appended to one input at a time, all or nothing. Before
// an input's records are appended, a rollback journal beside the file
// (FILE-journal) names the size to cut back to; it is removed once the
// records are on disk. A run killed in between leaves the journal, and the
// next command cuts the file back by it.

#include <cstdint>
#include <functional>
#include <string>

namespace arvelt {

// Says one line on the operator's console.
using Notice = std::function<void(const std::string&)>;

// The journal beside |path|.
std::string journalPathOf(const std::string& path);
// The pattern of a purge's new file beside |path| (for mkstemp).
std::string purgeTemplateOf(const std::string& path);

class StatDataFile {
 public:
  StatDataFile() = default;
  ~StatDataFile();
  StatDataFile(const StatDataFile&) = delete;
  StatDataFile& operator=(const StatDataFile&) = delete;

  // Opens |path| for reading and writing (creating it when missing, where
  // |create|) and waits for its exclusive lock; then repairs what a killed
  // run left: cuts the file back to the size a journal names, or cuts off
  // a record the end of the file cut short, removes the new file of a
  // purge that did not finish, and says so through |notice|. False with
  // |error| set when any of that fails.
  bool open(const std::string& path, const Notice& notice, std::string& error, bool create = true);
  const std::string& path() const { return path_; }
  int handle() const { return handle_; }
  // The size of the file, as far as the records appended so far reach.
  int64_t size() const { return size_ + static_cast<int64_t>(pending_.size()); }

  // Starts an input: writes and flushes the journal of the present size.
  // Refused after a rollback that failed, whose journal must stay.
  bool begin(std::string& error);
  // Appends |bytes| to the input's records (written out in large pieces).
  bool append(const std::string& bytes, std::string& error);
  // Ends the input: its records are flushed to disk, then the journal is
  // removed.
  bool commit(std::string& error);
  // Drops the input: the file is cut back to its size at begin() and
  // flushed, then the journal is removed. When that fails the journal
  // stays, so that the next command cuts the file back.
  bool rollback(std::string& error);

  // Puts |replacement|, a flushed file in the same directory, in the
  // file's place (rename, then a flush of the directory); the lock stays
  // held on the old file until close, which waiting commands notice.
  bool replaceWith(const std::string& replacement, std::string& error);

  void close();

 private:
  bool writePending(std::string& error);
  void startWriteback(int64_t offset, std::size_t length);
  bool removeJournal(std::string& error);
  bool repair(const Notice& notice, std::string& error);
  bool removePurgeLeftovers(const Notice& notice, std::string& error);

  std::string path_;
  std::string journal_;
  int handle_ = -1;
  int64_t size_ = 0;        // bytes on the file
  int64_t sizeBefore_ = 0;  // at begin()
  bool inInput_ = false;
  bool rollbackFailed_ = false;  // the journal must stay for the next command
  std::string pending_;          // appended, not yet written
};

}  // namespace arvelt

#endif  // ARVELT_SDF_STAT_DATA_FILE_H_
