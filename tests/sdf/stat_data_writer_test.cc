/*
 * Builds small message bases and packets in temporary directories, appends them to a stat data
 * file, and checks what the file then holds, either through the reader the statistics use or byte
 * by byte. Most tests go through appendTo(), which opens the file afresh for each input, and then
 * look at it with readBack() or readFileBytes(). The repair, purge and locking tests hold a
 * StatDataFile themselves, because they depend on when it is opened, begun and closed. An input
 * goes in whole or not at all, with a journal beside the file while it is under way.
 */
#include "sdf/stat_data_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bases/fido_base.h"
#include "bases/jam_base.h"
#include "bases/packet_base.h"
#include "bases/squish_base.h"
#include "bases/stat_data_base.h"
#include "sdf/purge.h"
#include "sdf/stat_data_file.h"
#include "support/fido_writer.h"
#include "support/jam_writer.h"
#include "support/packet_writer.h"
#include "support/run_program.h"
#include "support/squish_writer.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Collects the notices of a run. The callback keeps a pointer to this object, so the object must
// stay in place and outlive every use of the callback.
struct Said {
  std::vector<std::string> lines;
  Notice notice() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// The records of the stat data file at |path| as the statistics read them.
std::vector<MessageInfo> readBack(const std::string& path) {
  StatDataBase base(path);
  std::vector<MessageInfo> records;
  // A file that fails to open looks the same as one without records, so callers check the count
  // before they index.
  if (base.open() == -1) return records;
  MessageInfo info;
  while (base.nextMessage(info) == 1) records.push_back(info);
  return records;
}

// Appends the messages of |base| to the stat data file |path|.
AppendResult appendTo(const std::string& path, MessageBase& base, const AppendOptions& options,
                      Said* said = nullptr) {
  // Declared ahead of the file, so the callback's target is still there when the file is
  // destroyed.
  Said ignored;
  StatDataFile file;
  std::string error;
  if (!file.open(path, (said ? said : &ignored)->notice(), error)) return {false, 0, 0, error};
  if (base.open() == -1) return {false, 0, 0, "open"};
  return appendMessages(file, base, options);
}

// Writes a DOS date word and then a time word, low byte first, over four bytes that must already
// exist at |at|. The month counts from 1 and the seconds stay 0. For 1996-06-04 01:00 the date is
// 4 + (6 << 5) + (16 << 9) = 0x20C4, stored as C4 20, and the time is 1 << 11 = 0x0800, stored as
// 00 08.
void putDosStamp(std::string& bytes, std::size_t at, int year, int month, int day, int hour,
                 int minute) {
  unsigned date = static_cast<unsigned>(day | month << 5 | (year - 1980) << 9);
  unsigned time = static_cast<unsigned>(minute << 5 | hour << 11);
  bytes[at] = static_cast<char>(date & 0xFF);
  bytes[at + 1] = static_cast<char>(date >> 8);
  bytes[at + 2] = static_cast<char>(time & 0xFF);
  bytes[at + 3] = static_cast<char>(time >> 8);
}

// Texts of their longest are written without a NUL, and the records behind
// them stay in step.
TEST(StatDataWriterTest, LongestTextsReadBackInStep) {
  TempDir dir;
  SquishMessage longest{std::string(36, 'F'),
                        std::string(36, 'T'),
                        std::string(72, 'S'),
                        "03 Jun 96  00:24:24",
                        "",
                        "Hello\r > quote\r\x01KLUDGE\rSEEN-BY: 1/2\r"};
  // The length of 16 counts the closing NUL, which a plain C string would lose.
  longest.control = std::string("\x01MSGID: 1:2/3 4\0", 16);
  longest.text += '\0';
  // Short texts behind the longest ones: were the reader to look for a NUL after a full field, it
  // would run on and this record would come out shifted.
  SquishMessage plain{"Bo", "Al", "Re: Hi", "01 Jan 25  23:59:59", "", std::string("Yes\r\0", 5)};
  writeSquishArea(dir.path(), "area", squishArea({longest, plain}));
  SquishBase base(dir.path() + "/area");
  AppendOptions options;
  options.areaTag = std::string(80, 'A');
  options.arrivalFromBase = true;
  std::string path = dir.path() + "/stat.sdf";
  AppendResult result = appendTo(path, base, options);
  ASSERT_TRUE(result.added) << result.failure;
  EXPECT_EQ(2, result.records);

  std::vector<MessageInfo> records = readBack(path);
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(std::string(80, 'A'), records[0].areaTag);
  EXPECT_EQ(std::string(36, 'F'), records[0].fromName);
  EXPECT_EQ(std::string(36, 'T'), records[0].toName);
  EXPECT_EQ(std::string(72, 'S'), records[0].subject);
  EXPECT_EQ(5, records[0].textSize);  // "Hello": no quote, kludge or SEEN-BY
  // tm_year counts from 1900, so 96 is 1996 and 125 further down is 2025.
  EXPECT_EQ(96, records[0].writtenTime.tm_year);
  EXPECT_EQ(24, records[0].writtenTime.tm_min);
  // No arrival stamp: received when written.
  EXPECT_EQ(24, records[0].receivedTime.tm_min);
  EXPECT_STREQ("Bo", records[1].fromName);
  EXPECT_STREQ("Re: Hi", records[1].subject);  // the prefix stays for the report to strip
  EXPECT_EQ(125, records[1].writtenTime.tm_year);
  EXPECT_EQ(59, records[1].writtenTime.tm_sec);
  // "Yes" alone counts, without the carriage return and the NUL behind it.
  EXPECT_EQ(3, records[1].textSize);
}

// Import takes the base's own arrival date where the format keeps one; the
// statistics readers fill none unless asked.
TEST(StatDataWriterTest, ImportTakesTheArrivalDate) {
  TempDir dir;
  const uint32_t written = 833761464;  // 1996-06-03 00:24:24
  const uint32_t arrived = 833850000;  // 1996-06-04 01:00:00

  // Both messages are written at the same time and only the first gets an arrival stamp below, so
  // the second shows what happens without one. The two dates lie on different days, which lets the
  // checks tell them apart by tm_mday.
  JamArea jam = jamArea({{"A", "B", "S", written, "Hi\r"}, {"C", "D", "S", written, "Hi\r"}});
  // Stores the arrival seconds low byte first in the header of the first message.
  for (int i = 0; i < 4; ++i) jam.header[jam.headerOffsets[0] + 44 + i] = arrived >> (8 * i) & 0xFF;
  writeJamArea(dir.path(), "jam", jam);

  SquishArea squish =
      squishArea({{"A", "B", "S", "03 Jun 96  00:24:24", "", std::string("\0", 1)},
                  {"C", "D", "S", "03 Jun 96  00:24:24", "", std::string("\0", 1)}});
  putDosStamp(squish.data, squish.frameOffsets[0] + 28 + 168, 1996, 6, 4, 1, 0);
  writeSquishArea(dir.path(), "squish", squish);

  dir.makeDirectory("fido");
  std::string stamped = fidoMessageBytes({"A", "B", "S", "03 Jun 96  00:24:24", "Hi\r"});
  putDosStamp(stamped, 180, 1996, 6, 4, 1, 0);
  dir.writeFile("fido/1.MSG", stamped);

  // Each format gets two readers on the same base: |base| is read by the import, while |plain| is
  // never asked for arrival dates and so shows the default.
  struct Case {
    const char* name;
    std::unique_ptr<MessageBase> base;
    std::unique_ptr<MessageBase> plain;
  };
  // The cases own their readers and cannot be copied, as an initializer list would require, so
  // they are added one by one.
  std::vector<Case> cases;
  cases.push_back({"jam", std::make_unique<JamBase>(dir.path() + "/jam"),
                   std::make_unique<JamBase>(dir.path() + "/jam")});
  cases.push_back({"squish", std::make_unique<SquishBase>(dir.path() + "/squish"),
                   std::make_unique<SquishBase>(dir.path() + "/squish")});
  cases.push_back({"fido", std::make_unique<FidoBase>(dir.path() + "/fido"),
                   std::make_unique<FidoBase>(dir.path() + "/fido")});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.path() + "/" + c.name + ".sdf";
    AppendOptions options;
    options.areaTag = "IMPORTED";
    options.arrivalFromBase = true;
    AppendResult result = appendTo(path, *c.base, options);
    ASSERT_TRUE(result.added) << result.failure;
    std::vector<MessageInfo> records = readBack(path);
    ASSERT_FALSE(records.empty());
    EXPECT_STREQ("IMPORTED", records[0].areaTag);
    EXPECT_EQ(4, records[0].receivedTime.tm_mday);
    EXPECT_EQ(1, records[0].receivedTime.tm_hour);
    EXPECT_EQ(3, records[0].writtenTime.tm_mday);
    // The second message has no stamp: received when written.
    if (records.size() > 1) {
      EXPECT_EQ(3, records[1].receivedTime.tm_mday);
    }

    ASSERT_EQ(1, c.plain->open());
    MessageInfo info;
    ASSERT_EQ(1, c.plain->nextMessage(info));
    // Days of the month start at 1, so 0 means that no arrival date was filled in.
    EXPECT_EQ(0, info.receivedTime.tm_mday);
  }
}

TEST(StatDataWriterTest, DamagedPacketLeavesTheFileAsItWas) {
  TempDir dir;
  std::string path = dir.path() + "/stat.sdf";
  std::string good = packetBytes({{"A", "B", "S", "", "AREA:X\rHello\r"}});
  // A good packet goes in first, so that there are earlier records for the failed append to leave
  // alone.
  PacketBase first(dir.writeFile("good.pkt", good));
  ASSERT_TRUE(appendTo(path, first, {}).added);
  std::string before = readFileBytes(path);

  std::string damaged = packetBytes({{"A", "B", "S", "", "AREA:X\rHi\r"}, {"C", "D", "S", "", ""}});
  // Without its last 3 bytes the packet breaks off in the second message. The first one is whole
  // and could be added by itself, but the input must leave nothing behind.
  PacketBase second(dir.writeFile("bad.pkt", damaged.substr(0, damaged.size() - 3)));
  AppendResult result = appendTo(path, second, {});
  EXPECT_FALSE(result.added);
  EXPECT_NE(std::string::npos, result.failure.find("text of message 2")) << result.failure;
  EXPECT_EQ(before, readFileBytes(path));
  // A failed append also takes its journal away; otherwise the next open would find something to
  // repair.
  EXPECT_NE(0, access(journalPathOf(path).c_str(), F_OK));
}

// What a killed run leaves, and what the next command makes of it.
TEST(StatDataWriterTest, NextCommandRepairsWhatAKilledRunLeft) {
  TempDir source;
  PacketBase packet(source.writeFile(
      "in.pkt", packetBytes({{"A", "B", "S", "", "AREA:X\rHello\r"}, {"C", "D", "T", "", "Hi"}})));
  std::string wholeFile = source.path() + "/whole.sdf";
  ASSERT_TRUE(appendTo(wholeFile, packet, {}).added);
  const std::string whole = readFileBytes(wholeFile);

  // One state of the disk after a kill, and what the next open must do with it: repair it, in
  // silence or with one notice, or refuse it.
  struct Case {
    const char* name;
    bool begun;                     // the killed run had begun an input (its journal is written)
    std::string behind;             // bytes it left behind the whole records
    std::string journal;            // in place of the journal begin() wrote
    const char* said;               // nullptr: nothing to say
    const char* refused = nullptr;  // the open fails, saying this, and changes nothing
  };
  // The journal decides. With the one begin() wrote, whatever lies behind the old end is cut off,
  // even whole records. Without it, bytes that do not read as records make the open fail and stay
  // where they are. A journal with nothing to cut, or one that is itself cut short, is cleared
  // without a word.
  const std::vector<Case> cases = {
      {"records of an unfinished input", true, whole, "", "cut back from"},
      {"a record of an unfinished input cut short", true, whole.substr(0, 30), "", "cut back"},
      {"journal only", true, "", "", nullptr},
      {"journal cut short", false, "", "ARVSD", nullptr},
      // No journal names those bytes: they are not this writer's to cut.
      {"a record cut short", false, whole.substr(0, 20), "", nullptr, "in a record cut short"},
      {"an empty area tag", false, std::string(1, '\0') + whole, "", nullptr,
       "at a record without an area tag"},
      {"a journal of another program", false, "", std::string(48, 'J'), nullptr,
       "not the journal of"},
      {"whole records", false, "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.writeFile("stat.sdf", whole);
    {
      StatDataFile killed;
      std::string error;
      Said ignored;
      // Opened before the damage is written: the other way round, this open would itself repair or
      // refuse the file.
      ASSERT_TRUE(killed.open(path, ignored.notice(), error)) << error;
      if (c.begun) {
        ASSERT_TRUE(killed.begin(error)) << error;
      }
      // What reached the file before the kill; the run never commits.
      dir.writeFile("stat.sdf", whole + c.behind);
      // Comes after begin(), so that it replaces the journal written there.
      if (!c.journal.empty()) dir.writeFile("stat.sdf-journal", c.journal);
    }
    Said said;
    StatDataFile next;
    std::string error;
    if (c.refused != nullptr) {
      EXPECT_FALSE(next.open(path, said.notice(), error));
      EXPECT_NE(std::string::npos, error.find(c.refused)) << error;
      EXPECT_EQ(whole + c.behind, readFileBytes(path));
      // A refused open must not remove the foreign journal, nor leave a new one where there was
      // none. No refused case has begun an input, so a journal exists exactly when the case wrote
      // one.
      EXPECT_EQ(c.journal.empty(), access(journalPathOf(path).c_str(), F_OK) != 0);
      continue;
    }
    ASSERT_TRUE(next.open(path, said.notice(), error)) << error;
    // Whatever the kill left, a successful open ends in the same state: the whole records and no
    // journal.
    EXPECT_EQ(whole, readFileBytes(path));
    EXPECT_NE(0, access(journalPathOf(path).c_str(), F_OK));
    if (c.said == nullptr) {
      EXPECT_EQ(std::vector<std::string>{}, said.lines);
    } else {
      ASSERT_EQ(1u, said.lines.size());
      EXPECT_NE(std::string::npos, said.lines[0].find(c.said)) << said.lines[0];
    }
  }
}

TEST(StatDataWriterTest, PurgeKeepsWhatWasReceivedFromTheDayOn) {
  TempDir dir;
  std::string path = dir.path() + "/stat.sdf";
  const uint32_t day = 833760000;  // 1996-06-03 00:00:00
  std::string expected;
  // Seconds on both sides of the day's first one, and not in order of time, so the purge has to
  // judge each record by itself and cannot stop at the first match. day - 1 and day - 86400 go,
  // the other three stay.
  for (uint32_t received : {day - 1, day, day + 86399, day - 86400, day + 86400 * 3}) {
    PacketBase packet(dir.writeFile("in.pkt", packetBytes({{"A", "B", "S", "", "Hi\r"}})));
    AppendOptions options;
    options.receivedSeconds = received;
    std::size_t size = readFileBytes(path).size();
    ASSERT_TRUE(appendTo(path, packet, options).added);
    // What the file grew by is this record's bytes. Joined in order of appending, the kept ones
    // must equal the purged file byte for byte.
    if (received >= day) expected += readFileBytes(path).substr(size);
  }
  struct stat before;
  ASSERT_EQ(0, stat(path.c_str(), &before));
  {
    // The block closes the file before its bytes and its inode are looked at again.
    StatDataFile file;
    std::string error;
    Said said;
    ASSERT_TRUE(file.open(path, said.notice(), error));
    PurgeResult result = purgeBefore(file, day);
    ASSERT_TRUE(result.done) << result.failure;
    EXPECT_EQ(3, result.kept);
    EXPECT_EQ(2, result.dropped);
  }
  EXPECT_EQ(expected, readFileBytes(path));
  struct stat after;
  ASSERT_EQ(0, stat(path.c_str(), &after));
  // The old file is still there while the new one is written, so the two cannot share an inode
  // number.
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file, renamed into place
}

// A command that waited for the lock while a purge put a new file in
// place works on the new file, not on the old one it had opened.
TEST(StatDataWriterTest, WaiterAfterAPurgeLocksTheNewFile) {
  TempDir dir;
  std::string path = dir.path() + "/stat.sdf";
  PacketBase packet(dir.writeFile("in.pkt", packetBytes({{"A", "B", "S", "", "Hi\r"}})));
  AppendOptions options;
  // Received before the 2000 the purge uses, so the new file ends up empty and the old one does
  // not: the size alone tells which of them the waiter has open.
  options.receivedSeconds = 1000;
  ASSERT_TRUE(appendTo(path, packet, options).added);

  StatDataFile purging;
  std::string error;
  Said said;
  ASSERT_TRUE(purging.open(path, said.notice(), error));
  // Read while the waiter may still be running: atomic.
  std::atomic<int64_t> waiterSize = -1;
  // The size stays -1 while open() waits and also if it fails, so the final check for 0 covers
  // both.
  std::thread waiter([&] {
    StatDataFile file;
    std::string waitError;
    Said waitSaid;
    if (file.open(path, waitSaid.notice(), waitError)) waiterSize = file.size();
  });
  // Gives the waiter time to open the old file and block on it. On a slow machine it may start
  // later and find the new file straight away; the test then still passes, but without a wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(-1, waiterSize);  // still waiting for the lock
  ASSERT_TRUE(purgeBefore(purging, 2000).done);
  // Closing releases the lock, so it has to come after the purge and before the join, which would
  // otherwise wait for ever.
  purging.close();
  waiter.join();
  EXPECT_EQ(0, waiterSize);
}

}  // namespace
}  // namespace arvelt::testing
