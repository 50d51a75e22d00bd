#ifndef ARVELT_BASES_STAT_DATA_BASE_H_
#define ARVELT_BASES_STAT_DATA_BASE_H_

// The stat data file: message records of one or more areas, each with its
// echo tag, names, subject, times written and received and a ready-made
// text size, but no text.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "bases/buffered_file.h"
#include "bases/message_base.h"
#include "common/dates.h"

namespace arvelt {

// How long a reader waits for a writer's lock before it reads anyway.
constexpr std::chrono::seconds LOCK_WAIT{10};

class StatDataBase : public MessageBase {
 public:
  explicit StatDataBase(const std::string& path);
  ~StatDataBase() override;

  // -1 when the file cannot be opened (a directory never is). Takes a
  // shared lock on the file for the read, waiting up to LOCK_WAIT for a
  // writer's add to finish; past that the file is read all the same, and
  // openNotice() says so.
  int open() override;
  // 0 at the end of the file, at a record whose area tag is empty and at a
  // record cut short by the end of the file, which is not counted.
  int nextMessage(MessageInfo& info) override;
  std::string openNotice() const override { return openNotice_; }
  int close() override;
  // The base holds no text: nextTextPiece keeps the plain version, which
  // gives none.

 private:
  // nextMessage where the file could get no buffer: field by field.
  int nextMessageUnbuffered(MessageInfo& info);
  void lockShared();

  std::string filePath_;
  std::unique_ptr<BufferedFile> file_;
  StoredTimeCalendar calendar_;
  std::string openNotice_;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_STAT_DATA_BASE_H_
