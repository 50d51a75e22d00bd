// The file of a base reads the same bytes at every refill size: plain
// reads, reads in place and what the buffer holds, after seeks anywhere,
// past the end too.

#include "bases/base_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/temp_dir.h"

namespace arvelt {
namespace {

TEST(BaseFileTest, EveryFillSizeReadsTheSameBytes) {
  std::mt19937 random(7);
  std::string bytes(300 * 1024 + 123, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  testing::TempDir dir;
  dir.writeFile("data", bytes);
  const int64_t size = static_cast<int64_t>(bytes.size());

  for (int fillSize : {1, 4096, 5000, 16 * 1024, 1 << 20}) {
    SCOPED_TRACE("fill size " + std::to_string(fillSize));
    BaseFile file;
    ASSERT_TRUE(file.open(dir.path() + "/data"));
    file.setFillSize(fillSize);
    std::mt19937 steps(11);
    int64_t position = 0;
    for (int step = 0; step < 3000; ++step) {
      if (steps() % 4 == 0) {
        position = static_cast<int64_t>(steps() % (bytes.size() + 9000));
        ASSERT_TRUE(file.seek(position));
      }
      int length = static_cast<int>(steps() % (steps() % 8 == 0 ? 70000 : 300));
      int64_t left = position < size ? size - position : 0;
      int expected = length < left ? length : static_cast<int>(left);
      std::string out(static_cast<std::size_t>(length), '\0');
      const uint8_t* data = reinterpret_cast<const uint8_t*>(out.data());
      int got;
      switch (steps() % 3) {
        case 0:
          got = file.read(out.data(), length);
          break;
        case 1:
          got = file.readInPlace(&data, out.data(), length);
          break;
        default:
          got = file.readAvailable(&data, length);
          // What the buffer holds may be fewer, never none before the end.
          ASSERT_LE(got, expected);
          if (expected > 0) {
            ASSERT_GT(got, 0);
          }
          expected = got;
          break;
      }
      ASSERT_EQ(expected, got) << "step " << step;
      std::string wanted =
          got > 0 ? bytes.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(got))
                  : "";
      ASSERT_EQ(wanted,
                std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(got)))
          << "step " << step;
      position += got;
      ASSERT_EQ(position, file.position());
    }
  }
}

}  // namespace
}  // namespace arvelt
