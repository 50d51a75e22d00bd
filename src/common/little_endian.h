#ifndef ARVELT_COMMON_LITTLE_ENDIAN_H_
#define ARVELT_COMMON_LITTLE_ENDIAN_H_

// Fixed-width little-endian numbers, as every base format and the stat data
// file's journal store them: decoded and encoded byte by byte, whatever the
// machine's own order and alignment. Inline: the readers decode several
// numbers of every message.

#include <cstdint>

namespace arvelt {

inline uint16_t decodeFixed16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline uint32_t decodeFixed32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline uint64_t decodeFixed64(const uint8_t* bytes) {
  return static_cast<uint64_t>(decodeFixed32(bytes)) |
         static_cast<uint64_t>(decodeFixed32(bytes + 4)) << 32;
}

inline void encodeFixed32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void encodeFixed64(uint8_t* out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace arvelt

#endif  // ARVELT_COMMON_LITTLE_ENDIAN_H_
