/*
 * Keeps at most one asynchronous fsync at work: wrote() starts it and collects a finished one,
 * wait() collects the last and tells the first error kept.
 */
#include "sdf/background_flush.h"

#include <errno.h>
#include <fcntl.h>

namespace arvelt {

BackgroundFlush::~BackgroundFlush() { wait(); }

void BackgroundFlush::wrote(int handle, std::size_t bytes) {
  unflushed_ += bytes;
  if (unflushed_ < FLUSH_AFTER) return;
  if (busy_) {
    if (aio_error(&request_) == EINPROGRESS) return;
    reap();
  }
  request_ = aiocb{};
  request_.aio_fildes = handle;
  request_.aio_sigevent.sigev_notify = SIGEV_NONE;
  // A refused start leaves unflushed_ as it is, so the next write tries again.
  if (aio_fsync(O_DSYNC, &request_) != 0) return;
  busy_ = true;
  unflushed_ = 0;
}

void BackgroundFlush::reap() {
  const aiocb* requests[] = {&request_};
  while (aio_error(&request_) == EINPROGRESS) aio_suspend(requests, 1, nullptr);
  int outcome = aio_error(&request_);
  // aio_return gives the finished request back to the system.
  if (aio_return(&request_) != 0 && failure_ == 0) failure_ = outcome;
  busy_ = false;
}

bool BackgroundFlush::wait() {
  if (busy_) reap();
  unflushed_ = 0;
  if (failure_ == 0) return true;
  errno = failure_;
  failure_ = 0;
  return false;
}

}  // namespace arvelt
