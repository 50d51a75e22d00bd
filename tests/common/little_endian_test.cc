// Little-endian numbers: byte order, bytes with the high bit set, and the
// encoders as the decoders' inverse.

#include "common/little_endian.h"

#include <gtest/gtest.h>

namespace arvelt {
namespace {

TEST(LittleEndianTest, DecodesLowByteFirstWithoutSignExtension) {
  const uint8_t bytes[] = {0x01, 0x82, 0x03, 0x84, 0xF5, 0xF6, 0xF7, 0xF8, 0xFF};
  EXPECT_EQ(0x8201u, decodeFixed16(bytes));
  EXPECT_EQ(0xF584u, decodeFixed16(bytes + 3));
  EXPECT_EQ(0x84038201u, decodeFixed32(bytes));
  EXPECT_EQ(0xFFF8F7F6u, decodeFixed32(bytes + 5));
  EXPECT_EQ(0xF8F7F6F584038201ull, decodeFixed64(bytes));
}

TEST(LittleEndianTest, EncodersWriteWhatTheDecodersRead) {
  for (uint64_t value : {0ull, 1ull, 0x80ull, 0x7FFFFFFFull, 0xFFFFFFFFull, 0x0123456789ABCDEFull,
                         0xFFFFFFFFFFFFFFFFull}) {
    SCOPED_TRACE(value);
    uint8_t bytes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0xAA};
    encodeFixed64(bytes, value);
    EXPECT_EQ(value, decodeFixed64(bytes));
    EXPECT_EQ(static_cast<uint8_t>(value), bytes[0]);
    EXPECT_EQ(0xAA, bytes[8]);  // nothing past the number is written
    encodeFixed32(bytes, static_cast<uint32_t>(value >> 8));
    EXPECT_EQ(static_cast<uint32_t>(value >> 8), decodeFixed32(bytes));
    EXPECT_EQ(static_cast<uint8_t>(value >> 32), bytes[4]);  // the 64-bit number's rest stays
  }
}

}  // namespace
}  // namespace arvelt
