#ifndef ARVELT_APP_SITE_DIRECTORY_H_
#define ARVELT_APP_SITE_DIRECTORY_H_

// A web site written as a whole or not at all. OUTDIR is a symbolic link
// to the current version, a directory beside it; a new version is written
// into a new directory beside it and the link is replaced by one rename,
// so that a reader sees the old site or the new one, never half of one.
// The old version is removed only after the swap. One writer at a time:
// a lock file beside OUTDIR.

#include <string>
#include <string_view>

namespace arvelt {

class SiteDirectory {
 public:
  SiteDirectory() = default;
  // Removes the new version when it was not committed, and unlocks.
  ~SiteDirectory();
  SiteDirectory(const SiteDirectory&) = delete;
  SiteDirectory& operator=(const SiteDirectory&) = delete;

  // Takes the lock and makes the new version's directory. OUTDIR must be
  // missing or a symbolic link (one this program made); false with the
  // reason in |error| otherwise.
  bool begin(const std::string& outDir, std::string& error);

  // Writes the file |name| (no '/') of the new version whole; commit puts
  // it on disk. May be called from several threads at once.
  bool writeFile(const std::string& name, std::string_view bytes, std::string& error) const;

  // Puts every file of the new version on disk, then the new version in
  // place of the old, and removes the old.
  bool commit(std::string& error);

 private:
  void removeNewVersion();

  std::string outDir_;
  std::string parent_;      // the directory OUTDIR is in
  std::string newVersion_;  // its name in parent_
  int parentFd_ = -1;
  int newFd_ = -1;
  int lockFd_ = -1;
  bool committed_ = false;
};

// The prefix of every version directory of OUTDIR's base name |base|:
// only a directory of this name is ever removed as an old version.
std::string siteVersionPrefix(const std::string& base);

}  // namespace arvelt

#endif  // ARVELT_APP_SITE_DIRECTORY_H_
