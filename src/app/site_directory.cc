/*
 * Replaces a directory of files in one step by filling a new one beside it and renaming a symbolic
 * link. begin() takes the lock and opens the descriptors on which writeFile() and commit() work,
 * so it must succeed first. commit() flushes, swaps the link and then deletes the old version.
 * Until the swap succeeds, the destructor counts the new directory as abandoned and removes it.
 */
#include "app/site_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace arvelt {

namespace {

// Reads errno, so it must be called before any cleanup call that could change it.
std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Removes the directory |name| in |parentFd| and everything in it; the
// tree holds plain files only (a version is written by this program).
void removeTree(int parentFd, const std::string& name) {
  int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    // On success the stream owns fd and closedir() closes it; only a failed fdopendir() leaves it
    // to be closed here.
    if (DIR* dir = ::fdopendir(fd)) {
      while (dirent* entry = ::readdir(dir)) {
        std::string file = entry->d_name;
        if (file == "." || file == "..") continue;
        ::unlinkat(fd, file.c_str(), 0);
      }
      ::closedir(dir);
    } else {
      ::close(fd);
    }
  }
  ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

std::string siteVersionPrefix(const std::string& base) { return "." + base + ".site-"; }

SiteDirectory::~SiteDirectory() {
  // Removal works through parentFd_, so it comes before the closes. The lock's descriptor goes
  // last, so that no other run starts while this one still cleans up.
  if (!committed_) removeNewVersion();
  if (newFd_ >= 0) ::close(newFd_);
  if (parentFd_ >= 0) ::close(parentFd_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SiteDirectory::removeNewVersion() {
  if (parentFd_ >= 0 && !newVersion_.empty()) removeTree(parentFd_, newVersion_);
  newVersion_.clear();
}

bool SiteDirectory::begin(const std::string& outDir, std::string& error) {
  outDir_ = outDir;
  while (outDir_.size() > 1 && outDir_.back() == '/') outDir_.pop_back();
  std::size_t slash = outDir_.rfind('/');
  // "/srv/www/" gives parent "/srv" and base "www", plain "www" gives parent ".", and "/www" gives
  // "/". A lone "/" keeps its slash, leaves an empty base and is refused.
  parent_ = slash == std::string::npos ? "." : slash == 0 ? "/" : outDir_.substr(0, slash);
  std::string base = slash == std::string::npos ? outDir_ : outDir_.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") {
    error = outDir + ": not a name for the site";
    return false;
  }
  parentFd_ = ::open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd_ < 0) {
    error = reason(parent_);
    return false;
  }
  std::string lockName = "." + base + ".lock";
  // The lock is held on the open file, not by its existence: a file left by an earlier run is
  // simply opened again.
  lockFd_ = ::openat(parentFd_, lockName.c_str(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (lockFd_ < 0) {
    error = reason(parent_ + "/" + lockName);
    return false;
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? outDir + ": another run is writing the site"
                                 : reason(parent_ + "/" + lockName);
    return false;
  }
  struct stat info;
  // Looks at the link itself; followed, a link to a site would appear as a directory and be
  // refused.
  if (::fstatat(parentFd_, base.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISLNK(info.st_mode)) {
      error = outDir + ": exists and is not the link to a site (move it away first)";
      return false;
    }
  } else if (errno != ENOENT) {
    error = reason(outDir);
    return false;
  }
  // The version's name: the base, the time and the process, unique for
  // the lock's holder.
  char stamp[64];
  std::snprintf(stamp, sizeof(stamp), "%lld-%ld", static_cast<long long>(std::time(nullptr)),
                static_cast<long>(::getpid()));
  newVersion_ = siteVersionPrefix(base) + stamp;
  if (::mkdirat(parentFd_, newVersion_.c_str(), 0755) != 0) {
    error = reason(parent_ + "/" + newVersion_);
    // Forgotten, so that the destructor does not remove a directory this call did not make.
    newVersion_.clear();
    return false;
  }
  newFd_ =
      ::openat(parentFd_, newVersion_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (newFd_ < 0) {
    error = reason(parent_ + "/" + newVersion_);
    return false;
  }
  return true;
}

bool SiteDirectory::writeFile(const std::string& name, std::string_view bytes,
                              std::string& error) const {
  std::string path = parent_ + "/" + newVersion_ + "/" + name;
  // O_EXCL makes a second file of the same name an error instead of an overwrite.
  int fd =
      ::openat(newFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = reason(path);
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write() may take fewer bytes than asked, so each round goes on from what is already written.
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = reason(path);
      ::close(fd);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    error = reason(path);
    return false;
  }
  return true;
}

bool SiteDirectory::commit(std::string& error) {
  std::string base =
      outDir_.substr(outDir_.rfind('/') == std::string::npos ? 0 : outDir_.rfind('/') + 1);
  // Every file of the new version on disk before the link names it: one
  // sync of the file system rather than one per file.
  if (::syncfs(newFd_) != 0) {
    error = reason(parent_ + "/" + newVersion_);
    return false;
  }
  // The old version, to remove once the new one is in place.
  char target[4096];
  ssize_t length = ::readlinkat(parentFd_, base.c_str(), target, sizeof(target) - 1);
  // readlinkat() adds no terminating zero, hence the explicit length. A missing link gives -1 and
  // an empty name, which the prefix test below rejects.
  std::string oldVersion = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
  std::string link = "." + base + ".link-" + std::to_string(::getpid());
  ::unlinkat(parentFd_, link.c_str(), 0);
  // symlinkat() cannot replace an existing name but a rename can, so the link is first made under
  // a temporary name.
  if (::symlinkat(newVersion_.c_str(), parentFd_, link.c_str()) != 0) {
    error = reason(parent_ + "/" + link);
    return false;
  }
  if (::renameat(parentFd_, link.c_str(), parentFd_, base.c_str()) != 0) {
    error = reason(outDir_);
    ::unlinkat(parentFd_, link.c_str(), 0);
    return false;
  }
  // Set directly after the rename: from here on the new directory is the live site, and the
  // destructor must leave it alone.
  committed_ = true;
  ::fsync(parentFd_);
  // Only a version this program made, beside OUTDIR, is removed.
  if (oldVersion != newVersion_ && oldVersion.rfind(siteVersionPrefix(base), 0) == 0 &&
      oldVersion.find('/') == std::string::npos) {
    removeTree(parentFd_, oldVersion);
  }
  return true;
}

}  // namespace arvelt
