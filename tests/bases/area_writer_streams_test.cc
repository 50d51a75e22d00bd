// The streaming area writers, which the area generator uses for large
// areas, write exactly the bytes of the in-memory writers the reader tests
// are built on: same frame chain, offsets, numbering and text blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hudson_writer.h"
#include "support/jam_writer.h"
#include "support/run_program.h"
#include "support/squish_writer.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Areas of 0, 1, 2 and 5 messages: the chain's first and last frames and
// texts of zero, one and several blocks.
const std::vector<std::size_t> SIZES = {0, 1, 2, 5};

// Every 50th character is a carriage return and the others take their letter from their position,
// so line starts shift through the alphabet: character 0 is 'a', character 50 is 'y'. The pattern
// repeats only after 650 characters, so a piece that is lost, doubled or misplaced shows up in the
// comparison. Length 0 gives an empty string.
std::string textOfLength(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i)
    text += static_cast<char>(i % 50 == 49 ? '\r' : 'a' + i % 26);
  return text;
}

// The check for emptiness keeps two files that both came out empty from passing as equal. It suits
// only files that hold bytes even in an area of 0 messages; the others are compared directly.
void expectSameFile(const std::string& expected, const std::string& actual) {
  std::string a = readFileBytes(expected);
  std::string b = readFileBytes(actual);
  EXPECT_FALSE(a.empty()) << expected;
  EXPECT_EQ(a, b) << actual;
}

TEST(AreaWriterStreamsTest, SquishStreamWritesTheSameBytes) {
  for (std::size_t count : SIZES) {
    SCOPED_TRACE(count);
    TempDir dir;
    std::vector<SquishMessage> messages;
    // The stream gets each message as it is made, while the in-memory writer gets the whole vector
    // afterwards. Both areas lie in one directory, so their base names must differ.
    SquishAreaWriter stream(dir.path(), "stream");
    for (std::size_t i = 0; i < count; ++i) {
      SquishMessage message;
      message.from = "Author " + std::to_string(i);
      message.to = "All";
      message.subject = "Subject " + std::to_string(i * 7);
      message.date = "03 Jun 96  00:24:24";
      // Appending a char to a std::string keeps the NUL as a counted byte, so the control text
      // ends in a stored NUL.
      message.control = std::string("\x01MSGID: 1:2/3 ") + std::to_string(i) + '\0';
      // With the closing NUL the texts are 1, 301, 601, 901 and 1201 bytes long, so message 0 has
      // a text of nothing but its NUL.
      message.text = textOfLength(i * 300) + '\0';
      messages.push_back(message);
      stream.add(message);
    }
    // The streamed files are compared only after finish() has succeeded; a failure ends the test
    // here, before the comparisons.
    ASSERT_TRUE(stream.finish());
    EXPECT_EQ(stream.count(), count);
    writeSquishArea(dir.path(), "whole", squishArea(messages));
    expectSameFile(dir.path() + "/whole.sqd", dir.path() + "/stream.sqd");
    EXPECT_EQ(readFileBytes(dir.path() + "/whole.sqi"), readFileBytes(dir.path() + "/stream.sqi"));
  }
}

TEST(AreaWriterStreamsTest, JamStreamWritesTheSameBytes) {
  for (std::size_t count : SIZES) {
    SCOPED_TRACE(count);
    TempDir dir;
    std::vector<JamMessage> messages;
    JamAreaWriter stream(dir.path(), "stream");
    for (std::size_t i = 0; i < count; ++i) {
      JamMessage message;
      message.from = "Author " + std::to_string(i);
      // Names of 8 and 3 characters take turns, so the variable part of the headers differs in
      // length from message to message.
      message.to = i % 2 ? "All" : "Somebody";
      message.subject = "Subject";
      message.writtenSeconds = 800000000u + static_cast<uint32_t>(i) * 3600u;
      message.text = textOfLength(i * 400);
      // Only message 1 has extra subfields, so the areas of 2 and 5 messages cover them. In the
      // area of 5, the headers behind it must also land at the right offsets.
      if (i == 1) message.subfields = {{JAM_SEENBY_ID, "1/2 3"}, {JAM_FROM_ID, "Other"}};
      messages.push_back(message);
      stream.add(message);
    }
    ASSERT_TRUE(stream.finish());
    writeJamArea(dir.path(), "whole", jamArea(messages));
    expectSameFile(dir.path() + "/whole.jhr", dir.path() + "/stream.jhr");
    EXPECT_EQ(readFileBytes(dir.path() + "/whole.jdt"), readFileBytes(dir.path() + "/stream.jdt"));
    EXPECT_EQ(readFileBytes(dir.path() + "/whole.jdx"), readFileBytes(dir.path() + "/stream.jdx"));
  }
}

TEST(AreaWriterStreamsTest, HudsonStreamWritesTheSameBytes) {
  for (std::size_t count : SIZES) {
    SCOPED_TRACE(count);
    TempDir dir;
    // The Hudson files have fixed names, so each writer needs a directory of its own.
    std::string whole = dir.makeDirectory("whole");
    std::string streamed = dir.makeDirectory("stream");
    std::vector<HudsonMessage> messages;
    HudsonAreaWriter stream(streamed);
    std::size_t blocks = 0;
    for (std::size_t i = 0; i < count; ++i) {
      HudsonMessage message;
      message.board = 1 + static_cast<int>(i % 3);
      message.from = "Author";
      message.to = "All";
      message.subject = "Subject " + std::to_string(i);
      message.text = textOfLength(i * 255);  // 0, 1, 2, ... full blocks
      // The expected total is summed message by message, apart from the running total the stream
      // keeps, and the two are compared before finish().
      blocks += HudsonAreaWriter::blocksOf(message);
      messages.push_back(message);
      stream.add(message);
    }
    EXPECT_EQ(stream.blocks(), blocks);
    ASSERT_TRUE(stream.finish());
    writeHudsonArea(whole, hudsonArea(messages));
    for (const char* name : {"/msgidx.bbs", "/msghdr.bbs", "/msgtxt.bbs"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(readFileBytes(whole + name), readFileBytes(streamed + name));
    }
    // A block is 256 bytes, a length byte and up to 255 characters. Five messages have 0 + 255 +
    // 510 + 765 + 1020 = 2550 characters, which makes 10 blocks and 2560 bytes.
    EXPECT_EQ(readFileBytes(whole + "/msgtxt.bbs").size(), blocks * 256);
  }
}

TEST(AreaWriterStreamsTest, FinishReportsAFileThatCannotBeMade) {
  TempDir dir;
  SquishAreaWriter squish(dir.path() + "/missing", "area");
  // Adding to a writer whose files could not be made must do no harm; the failure is kept until
  // finish() reports it.
  squish.add({});
  EXPECT_FALSE(squish.finish());
  JamAreaWriter jam(dir.path() + "/missing", "area");
  // Nothing was added here, so finish() has to report the failed opening itself and not just a
  // failed write.
  EXPECT_FALSE(jam.finish());
  HudsonAreaWriter hudson(dir.path() + "/missing");
  EXPECT_FALSE(hudson.finish());
}

}  // namespace
}  // namespace arvelt::testing
