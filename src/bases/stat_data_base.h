#ifndef ARVELT_BASES_STAT_DATA_BASE_H_
#define ARVELT_BASES_STAT_DATA_BASE_H_

// The stat data file: message records of one or more areas, each with its
// echo tag, names, subject, times written and received and a ready-made
// text size, but no text.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "bases/buffered_file.h"
#include "bases/message_base.h"
#include "common/dates.h"

namespace arvelt {

class StatDataBase : public MessageBase {
 public:
  explicit StatDataBase(const std::string& path);
  ~StatDataBase() override;

  // -1 when the file cannot be opened (a directory never is).
  int open() override;
  // 0 at the end of the file or at a record whose area tag is empty. A
  // record cut short still counts; the fields it lacks stay empty or zero.
  int nextMessage(MessageInfo& info) override;
  int close() override;
  // The base holds no text: stores the empty text and returns -1.
  int readTextLine(char* buffer, int size) override;

 private:
  // nextMessage where the file could get no buffer: field by field.
  int nextMessageUnbuffered(MessageInfo& info);

  std::string filePath_;
  std::unique_ptr<BufferedFile> file_;
  StoredTimeCalendar calendar_;
};

}  // namespace arvelt

#endif  // ARVELT_BASES_STAT_DATA_BASE_H_
