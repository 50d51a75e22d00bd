/*
 * Builds stat data records in memory as plain bytes, each text first and the numbers after it, so
 * a file is simply its records joined.
 */
#include "support/stat_data_writer.h"

namespace arvelt::testing {

namespace {

void put32(std::string& out, uint32_t value) {
  // Shifting the value puts the low byte first on every host: 0x01020304 becomes 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The text as given, with a closing NUL when it is shorter than |maximum|.
void putText(std::string& out, const std::string& text, std::size_t maximum, bool alwaysNul) {
  out += text;
  // The text is not cut: with a maximum of 36, 35 characters get a NUL and 36 get none.
  if (text.size() < maximum || alwaysNul) out += '\0';
}

}  // namespace

std::string statDataRecord(const StatDataRecord& record) {
  std::string bytes;
  putText(bytes, record.areaTag, 80, record.alwaysNul);
  putText(bytes, record.from, 36, record.alwaysNul);
  putText(bytes, record.to, 36, record.alwaysNul);
  putText(bytes, record.subject, 72, record.alwaysNul);
  put32(bytes, record.writtenSeconds);
  put32(bytes, record.receivedSeconds);
  put32(bytes, static_cast<uint32_t>(record.textSize));
  put32(bytes, record.unused);
  return bytes;
}

std::string statDataFile(const std::vector<StatDataRecord>& records) {
  std::string bytes;
  for (const StatDataRecord& record : records) bytes += statDataRecord(record);
  return bytes;
}

}  // namespace arvelt::testing
