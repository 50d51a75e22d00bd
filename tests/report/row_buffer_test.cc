// The hand-made row formatting of the text report against the printf
// conversions it stands for, and its hand-over to the sink in pieces.

#include "report/row_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "common/text_sink.h"

namespace arvelt {
namespace {

// Compares what RowBuffer writes with the result of vsnprintf or with fixed texts. Output passes
// from the row buffer to a TextSink and from there into a string. Each test keeps the buffer and
// the sink in an inner block and reads the string only after it, when both are destroyed, the
// buffer first, and have handed on what they held.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, even when it was cut, so callers must stay
  // below 512 bytes; the longest text here is a row of at most 43.
  return std::string(text, static_cast<std::size_t>(length));
}

TEST(RowBufferTest, NumbersAsPrintfPadsThem) {
  // The smallest int64_t has no positive counterpart, so formatting that simply negates the value
  // would overflow on it.
  const int64_t values[] = {0,
                            7,
                            -7,
                            99,
                            100,
                            -100,
                            123456789,
                            std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<uint32_t>::max(),
                            std::numeric_limits<int64_t>::max(),
                            std::numeric_limits<int64_t>::min()};
  for (int64_t value : values) {
    // Width 0 asks for no padding, and 25 exceeds the longest value, which takes 20 characters
    // with its sign.
    for (int width : {0, 1, 3, 6, 7, 25}) {
      std::string text;
      {
        TextSink sink(&text);
        RowBuffer rows(sink);
        rows.number(value, width);
      }
      EXPECT_EQ(printed("%*lld", width, static_cast<long long>(value)), text)
          << value << " in " << width;
    }
  }
}

// What a table cell shows: a figure that fits as it is, a wider one in
// thousands or millions rounded down, so that the cell keeps its width.
TEST(RowBufferTest, FiguresFitTheirColumns) {
  // In 6 places 8698124 is too wide, so it becomes 8698k. 999999999 would need 7 places as 999999k
  // and so goes on to 999M, while a column of 7 keeps the thousands. Negative figures are not
  // shortened and may overrun the column.
  struct Case {
    int64_t value;
    int width;
    const char* shown;
  } cases[] = {
      {999999, 6, "999999"},
      {1000000, 6, " 1000k"},
      {8698124, 6, " 8698k"},
      {99999999, 6, "99999k"},
      {999999999, 6, "  999M"},
      {4294967295, 6, " 4294M"},
      {9999999, 7, "9999999"},
      {10000000, 7, " 10000k"},
      {12345678, 7, " 12345k"},
      {999999999, 7, "999999k"},
      {1000000000, 7, "  1000M"},
      {4294967295, 7, "  4294M"},
      {100, 3, "100"},
      {1000, 3, " 1k"},
      {0, 6, "     0"},
      {-2147483648, 6, "-2147483648"},
      {-5, 7, "     -5"},
  };
  for (const Case& c : cases) {
    std::string text;
    {
      TextSink sink(&text);
      RowBuffer rows(sink);
      rows.figure(c.value, c.width);
    }
    EXPECT_EQ(c.shown, text) << c.value << " in " << c.width;
  }
}

// Up to 999 a point follows the number; 1000 takes the point's place, and from 10000 the row grows
// wider rather than lose digits.
TEST(RowBufferTest, RowNumbersFillTheirFourPlaces) {
  struct Case {
    int64_t number;
    const char* shown;
  } cases[] = {{1, "  1."},    {999, "999."},    {1000, "1000"},
               {9999, "9999"}, {10000, "10000"}, {123456, "123456"}};
  for (const Case& c : cases) {
    std::string text;
    {
      TextSink sink(&text);
      RowBuffer rows(sink);
      rows.rowNumber(c.number);
    }
    EXPECT_EQ(c.shown, text) << c.number;
  }
}

TEST(RowBufferTest, TextsAsPrintfPadsAndCutsThemWithControlBytesMasked) {
  struct Case {
    std::string text;
    // A precision of -1 means no cut, as a negative one does in printf. Bytes below 0x20 and 0x7F
    // become '?', while 0x80 and above stay, being CP437 characters.
    int width, precision;
    std::string expected;
  } cases[] = {
      {"Al", 5, 5, "Al   "},
      {"Abcdefgh", 5, 5, "Abcde"},
      {"Abcdefgh", 5, -1, "Abcdefgh"},
      {"", 3, 3, "   "},
      {"Al", 0, 0, ""},
      {"Al", 0, -1, "Al"},
      {"Al", 64, -1, "Al" + std::string(62, ' ')},
      {"Al", 100, -1, "Al" + std::string(98, ' ')},
      {std::string("a\x1b[2J\x7f\x80\xff", 8), 10, 10, std::string("a?[2J?\x80\xff  ", 10)},
      {std::string("\t\n\r", 3), 2, 2, "??"},
      {std::string("abcdefghi\x02kl", 12), 12, -1, "abcdefghi?kl"},
      {std::string("abcdefghijklmnopqr\x7fs", 20), 21, -1, "abcdefghijklmnopqr?s "},
      {"\x1f" + std::string(14, 'x') + "\x7f\x01" + std::string(14, 'y') + "\x20\x1e", 40, 40,
       "?" + std::string(14, 'x') + "??" + std::string(14, 'y') + " ?" + std::string(7, ' ')},
  };
  for (const Case& c : cases) {
    std::string text;
    {
      TextSink sink(&text);
      RowBuffer rows(sink);
      rows.printableLeft(c.text, c.width, c.precision);
    }
    EXPECT_EQ(c.expected, text) << c.text << " " << c.width << " " << c.precision;
  }
  std::string plain;
  {
    TextSink sink(&plain);
    RowBuffer rows(sink);
    // left() pads but does not cut: three bytes in a width of 2 come out whole.
    rows.left("\xDC\xDC", 4);
    rows.left("\xDC\xDC\xDC", 2);
  }
  EXPECT_EQ("\xDC\xDC  \xDC\xDC\xDC", plain);
}

// Rows, fills and texts longer than the buffer come out whole and in
// order, also where the sink converts code pages and so sees each piece.
TEST(RowBufferTest, LongOutputReachesTheSinkWholeAndInOrder) {
  // The fixed seed gives the same rows on each run.
  std::mt19937 random(14);
  std::string expected;
  std::string text;
  {
    TextSink sink(&text);
    RowBuffer rows(sink);
    for (int row = 0; row < 20000; ++row) {
      // Lengths run from 0 to 39, so the column of 30 both pads and cuts.
      std::string name(random() % 40, 'a');
      // Gives 0x20 to 0x7E, where no byte is masked, so printf can serve as the reference.
      for (char& c : name) c = static_cast<char>(0x20 + random() % 0x5F);
      int64_t value = static_cast<int64_t>(random()) - 0x7FFFFFFF;
      rows.text("\xB3");
      rows.printableLeft(name, 30, 30);
      rows.number(value, 7);
      rows.text("\n");
      expected += printed("\xB3%-30.30s%7lld\n", name.c_str(), static_cast<long long>(value));
    }
    std::string huge(200000, 'x');
    huge[100000] = '\x01';
    rows.printableLeft(huge, 300000);
    expected += huge;
    // The 200000 bytes of huge were just appended, so its byte 100000 lies 100000 from the end;
    // printableLeft() masks it.
    expected[expected.size() - 100000] = '?';
    expected += std::string(100000, ' ');
    rows.fill('-', 150000);
    expected += std::string(150000, '-');
    // text() passes bytes through as they are, so here the control byte is expected unmasked.
    rows.text(huge);
    expected += huge;
  }
  EXPECT_EQ(expected, text);

  std::string converted;
  {
    TextSink sink(&converted);
    // Set before the first row, so that all output is converted; each CP437 byte written here
    // becomes three bytes of UTF-8.
    sink.setCodepage(437);
    RowBuffer rows(sink);
    for (int row = 0; row < 30000; ++row) rows.text("\xB3\xC4");
  }
  std::string expectedUtf8;
  for (int row = 0; row < 30000; ++row) expectedUtf8 += "│─";
  EXPECT_EQ(expectedUtf8, converted);
}

}  // namespace
}  // namespace arvelt
