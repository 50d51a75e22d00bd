#include "support/bundle_writer.h"

#include <cstdint>

namespace arvelt::testing {

namespace {

uint32_t crc32Of(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// The fields a local header and its central directory entry share, from
// the version needed to the length of the extra field.
std::string commonFields(const AreaFile& file, uint32_t crc) {
  std::string fields;
  put16(fields, 10);      // version needed: 1.0, stored
  put16(fields, 0);       // flags
  put16(fields, 0);       // method: stored
  put16(fields, 0);       // time
  put16(fields, 0x5A21);  // date: 1 Jan 2025
  put32(fields, crc);
  put32(fields, static_cast<uint32_t>(file.bytes.size()));
  put32(fields, static_cast<uint32_t>(file.bytes.size()));
  put16(fields, static_cast<uint32_t>(file.name.size()));
  put16(fields, 0);  // extra field
  return fields;
}

}  // namespace

std::string bundleBytes(const std::vector<AreaFile>& files) {
  std::string bundle;
  std::string directory;
  for (const AreaFile& file : files) {
    uint32_t offset = static_cast<uint32_t>(bundle.size());
    std::string fields = commonFields(file, crc32Of(file.bytes));
    bundle += "PK\x03\x04";
    bundle += fields;
    bundle += file.name;
    bundle += file.bytes;
    directory += "PK\x01\x02";
    put16(directory, 0x031E);  // made by: Unix, 3.0
    directory += fields;
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0100644u << 16);
    put32(directory, offset);
    directory += file.name;
  }
  uint32_t directoryOffset = static_cast<uint32_t>(bundle.size());
  bundle += directory;
  bundle += "PK\x05\x06";
  put16(bundle, 0);
  put16(bundle, 0);
  put16(bundle, static_cast<uint32_t>(files.size()));
  put16(bundle, static_cast<uint32_t>(files.size()));
  put32(bundle, static_cast<uint32_t>(directory.size()));
  put32(bundle, directoryOffset);
  put16(bundle, 0);  // comment
  return bundle;
}

}  // namespace arvelt::testing
