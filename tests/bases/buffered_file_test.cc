// The buffered reader: reads, stop-byte reads and bytes taken in place
// against the file's bytes, the end of the file, refills, no buffer, and
// files that cannot be opened.

#include "bases/buffered_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::TempDir;

// Buffer sizes that put refills at every kind of boundary; 0 reads unbuffered.
constexpr int BUFFER_SIZES[] = {0, 1, 2, 3, 7, 1024};

TEST(BufferedFileTest, ReadUntilStopsAtStopByteEndOfFileOrMaximum) {
  struct Case {
    const char* name;
    std::string bytes;
    int maximum;
    int expected;          // result of readUntil
    std::string stored;    // bytes stored, the stop byte included when met
    std::string nextRead;  // what a read of 10 bytes gives afterwards
  };
  const Case cases[] = {
      {"stop byte first", std::string("\0xyz", 4), 10, 0, std::string("\0", 1), "xyz"},
      {"stop byte inside", std::string("ab\0cd", 5), 10, 2, std::string("ab\0", 3), "cd"},
      {"end of file", "abc", 10, 3, "abc", ""},
      {"empty file", "", 10, 0, "", ""},
      {"maximum reached", "abcdef", 3, 3, "abc", "def"},
      {"stop byte right behind the maximum", std::string("abc\0d", 5), 3, 3, "abc",
       std::string("\0d", 2)},
      {"maximum 0", "abc", 0, 0, "", "abc"},
  };
  for (const Case& c : cases) {
    for (int bufferSize : BUFFER_SIZES) {
      SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
      TempDir dir;
      BufferedFile file(dir.writeFile("f", c.bytes), bufferSize);
      ASSERT_NE(-1, file.handle());
      char out[16];
      std::memset(out, '#', sizeof(out));
      EXPECT_EQ(c.expected, file.readUntil(out, 0, c.maximum));
      EXPECT_EQ(c.stored, std::string(out, c.stored.size()));
      EXPECT_EQ('#', out[c.stored.size()]) << "nothing is appended";
      char next[10];
      int got = file.read(next, 10);
      EXPECT_EQ(c.nextRead, std::string(next, got > 0 ? got : 0));
    }
  }
}

TEST(BufferedFileTest, ReadDeliversWhatRemainsThenNothing) {
  for (int bufferSize : BUFFER_SIZES) {
    SCOPED_TRACE(bufferSize);
    TempDir dir;
    BufferedFile file(dir.writeFile("f", "0123456789"), bufferSize);
    char out[100];
    ASSERT_EQ(4, file.read(out, 4));
    EXPECT_EQ("0123", std::string(out, 4));
    ASSERT_EQ(6, file.read(out, 100));
    EXPECT_EQ("456789", std::string(out, 6));
    EXPECT_EQ(0, file.read(out, 100));
    EXPECT_EQ(0, file.readUntil(out, 0, 10));
    EXPECT_EQ(0, file.read(out, 0));
  }
}

// Mixed reads of every length against the file's own bytes: each byte comes
// exactly once and in order, however the reads fall on the refills.
TEST(BufferedFileTest, ReadsAcrossRefillsDeliverEveryByteOnceInOrder) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 13 == 0 ? 0 : i * 7 % 251 + 1);
  for (int bufferSize : BUFFER_SIZES) {
    SCOPED_TRACE(bufferSize);
    TempDir dir;
    std::string path = dir.writeFile("f", bytes);

    BufferedFile whole(path, bufferSize);
    std::string all(bytes.size() + 10, '#');
    EXPECT_EQ(static_cast<int>(bytes.size()), whole.read(all.data(), static_cast<int>(all.size())));
    EXPECT_EQ(bytes, all.substr(0, bytes.size()));

    BufferedFile file(path, bufferSize);
    std::string seen;
    for (int step = 0; seen.size() < bytes.size() && step < 10000; ++step) {
      char out[64];
      int length = step % 17;
      if (step % 3 == 0) {
        int got = file.readUntil(out, 0, length);
        seen.append(out, got);
        if (got < length && seen.size() < bytes.size()) seen += out[got];  // the stop byte
      } else if (step % 3 == 1 && bufferSize > 0) {
        // As many as asked for lie together, up to the buffer's size and
        // the end; of them, those skipped are used.
        const uint8_t* data = nullptr;
        int got = file.peek(&data, length);
        std::size_t left = bytes.size() - seen.size();
        EXPECT_EQ(static_cast<int>(
                      std::min<std::size_t>({std::size_t(length), std::size_t(bufferSize), left})),
                  got);
        int used = got - got / 3;
        seen.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(used));
        file.skip(used);
      } else {
        seen.append(out, file.read(out, length));
      }
    }
    EXPECT_EQ(bytes, seen);
  }
}

TEST(BufferedFileTest, FileThatCannotBeOpenedDeliversNothing) {
  TempDir dir;
  dir.makeDirectory("sub");
  for (const std::string& path : {dir.path() + "/missing", dir.path() + "/sub"}) {
    SCOPED_TRACE(path);
    BufferedFile file(path, 1024);
    EXPECT_EQ(-1, file.handle());
    EXPECT_EQ(0, file.capacity());
    char out[8] = "#######";
    EXPECT_EQ(0, file.read(out, 7));
    EXPECT_EQ(0, file.readUntil(out, 0, 7));
    EXPECT_STREQ("#######", out);
  }
}

}  // namespace
}  // namespace arvelt
