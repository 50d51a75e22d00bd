#ifndef ARVELT_SDF_BACKGROUND_FLUSH_H_
#define ARVELT_SDF_BACKGROUND_FLUSH_H_

// A flush of a file's data to disk that goes on while the program does
// other work (POSIX asynchronous I/O): a file appended to in pieces is
// flushed piece by piece while the next ones are made, so that the flush
// that must be waited for at the end finds little left to do. Its outcome
// is always waited for and told: a failed flush reports its error once,
// and a later fsync on the same file would no longer see it.

#include <aio.h>

namespace arvelt {

class BackgroundFlush {
 public:
  BackgroundFlush() = default;
  ~BackgroundFlush();
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  // Starts to flush the data written to |handle| so far, unless a flush
  // is still at work (its outcome is kept for wait()). False with errno
  // set where one cannot be started; the final fsync then does it all.
  bool start(int handle);
  // Waits for the flushes started since the last wait; false with errno
  // set where one of them failed.
  bool wait();

 private:
  // Waits for the flush at work and keeps its outcome.
  void reap();

  aiocb request_{};
  bool busy_ = false;
  int failure_ = 0;  // errno of a failed flush not yet told
};

}  // namespace arvelt

#endif  // ARVELT_SDF_BACKGROUND_FLUSH_H_
