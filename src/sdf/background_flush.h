#ifndef ARVELT_SDF_BACKGROUND_FLUSH_H_
#define ARVELT_SDF_BACKGROUND_FLUSH_H_

// A flush of a file's data to disk that goes on while the program does
// other work (POSIX asynchronous I/O): a file appended to in pieces is
// flushed piece by piece while the next ones are made, so that the flush
// that must be waited for at the end finds little left to do. Its outcome
// is always waited for and told: a failed flush reports its error once,
// and a later fsync on the same file would no longer see it.

#include <aio.h>

#include <cstddef>

namespace arvelt {

class BackgroundFlush {
 public:
  BackgroundFlush() = default;
  ~BackgroundFlush();
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  // Notes |bytes| more written to |handle|. Once a few pieces are not
  // flushed and no flush is at work, starts one of all written so far;
  // where none can be started, the final fsync does it all.
  void wrote(int handle, std::size_t bytes);
  // Waits for the flushes started since the last wait; false with errno
  // set where one of them failed.
  bool wait();

 private:
  // Waits for the flush at work and keeps its outcome.
  void reap();

  // Flushes are started this many bytes apart: each one costs a commit
  // of the file system's journal.
  static constexpr std::size_t FLUSH_AFTER = 1 << 20;

  aiocb request_{};
  bool busy_ = false;
  std::size_t unflushed_ = 0;  // written since the last flush started
  int failure_ = 0;            // errno of a failed flush not yet told
};

}  // namespace arvelt

#endif  // ARVELT_SDF_BACKGROUND_FLUSH_H_
