/*
 * Builds small valid message areas in five storage formats, damages them in memory and checks that
 * a reader still behaves on the result. validArea fills an AreaImage with file bytes and, for the
 * indexed formats, a list of the fields worth damaging; setField and damageRandomly then change
 * the bytes in place. writeArea puts the image on disk, areaReader creates the matching reader and
 * walkBase reads everything through it. The limits for walkBase come from the current file sizes,
 * so take them after the damage. Field entries name files by position, so the order of area.files
 * matters.
 */
#include "support/hostile_areas.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string_view>

#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "bases/stat_data_base.h"
#include "support/area_content.h"
#include "support/fido_writer.h"
#include "support/hudson_writer.h"
#include "support/jam_writer.h"
#include "support/squish_writer.h"
#include "support/stat_data_writer.h"

namespace arvelt::testing {

namespace {

// The distance from one Hudson header record to the next; record i starts at i * 187.
constexpr int HUDSON_HEADER_BYTES = 187;
// A JAM header's subfields start this many bytes after the header itself.
constexpr int JAM_FIXED_BYTES = 76;

// Reads four bytes, lowest first, by starting at the top byte: 10 02 00 00 in hex gives 0x210 =
// 528. The cast to uint8_t keeps a byte of 0x80 or more from spreading its sign over the higher
// bits. The caller must ensure that offset + 4 lies within the bytes.
uint32_t load32(const std::string& bytes, std::size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
  }
  return value;
}

// One file per message, numbered from 1.MSG. No fields are listed, so the field damage of
// damageRandomly passes this format by.
AreaImage fidoImage(AreaContent& content, int messages) {
  AreaImage area;
  area.format = AreaFormat::FIDO;
  for (int i = 1; i <= messages; ++i) {
    GeneratedMessage message = content.next();
    area.files.push_back(
        {std::to_string(i) + ".MSG", fidoMessageBytes({message.from, message.to, message.subject,
                                                       message.ftsDate, message.text})});
  }
  area.messages = messages;
  return area;
}

AreaImage hudsonImage(AreaContent& content, int messages) {
  std::vector<HudsonMessage> stored;
  for (int i = 0; i < messages; ++i) {
    GeneratedMessage message = content.next();
    HudsonMessage hudson;
    // Odd and even messages alternate, so a reader of board 1 must skip the others; of 5 messages
    // it finds (5 + 1) / 2 = 3.
    hudson.board = 1 + i % 2;  // two boards, read as board 1
    hudson.from = message.from;
    hudson.to = message.to;
    hudson.subject = message.subject;
    hudson.text = message.text;
    stored.push_back(hudson);
  }
  HudsonArea files = hudsonArea(stored);
  AreaImage area;
  area.format = AreaFormat::HUDSON;
  area.files = {
      {"msgidx.bbs", files.index}, {"msghdr.bbs", files.header}, {"msgtxt.bbs", files.text}};
  area.board = 1;
  area.messages = (messages + 1) / 2;
  area.recordSize = 3;
  area.indexFile = 0;
  area.textFile = 2;
  std::vector<uint32_t> numbers;
  std::vector<uint32_t> blocks;
  for (int i = 0; i < messages; ++i) {
    numbers.push_back(static_cast<uint32_t>(i + 1));
    std::size_t header = static_cast<std::size_t>(i) * HUDSON_HEADER_BYTES;
    // The first text block is a 16-bit number, low byte first. The casts keep the low byte's sign
    // from filling the high byte.
    blocks.push_back(static_cast<uint8_t>(files.header[header + 8]) |
                     static_cast<uint8_t>(files.header[header + 9]) << 8);
  }
  // The list runs one past the message count, so hostileValues also tries numbers just beyond it.
  numbers.push_back(static_cast<uint32_t>(messages + 1));
  for (int i = 0; i < messages; ++i) {
    std::size_t record = static_cast<std::size_t>(i) * 3;
    area.fields.push_back({0, record, 2, 1, numbers});
    area.fields.push_back({0, record + 2, 1});
    std::size_t header = static_cast<std::size_t>(i) * HUDSON_HEADER_BYTES;
    area.fields.push_back({1, header + 8, 2, 2, blocks});  // first text block
    // Attributes, board, and the length bytes of time, date, names and subject.
    for (std::size_t at : {24, 26, 27, 33, 42, 78, 114}) area.fields.push_back({1, header + at, 1});
  }
  return area;
}

AreaImage jamImage(AreaContent& content, int messages) {
  std::vector<JamMessage> stored;
  for (int i = 0; i < messages; ++i) {
    GeneratedMessage message = content.next();
    JamMessage jam;
    jam.writtenSeconds = message.writtenSeconds;
    jam.text = message.text;
    // A long seen-by subfield between the names and the subject, as tossers write.
    jam.subfields = {{JAM_FROM_ID, message.from},
                     {JAM_TO_ID, message.to},
                     {JAM_SEENBY_ID, std::string(i == 0 ? 1200 : 40, '7')},
                     {JAM_SUBJECT_ID, message.subject}};
    // The third message is stored as deleted, so an area of three or more expects one message
    // fewer from the reader, while an area of one or two loses none.
    jam.deletedIndex = i == 2;
    stored.push_back(jam);
  }
  JamArea files = jamArea(stored);
  AreaImage area;
  area.format = AreaFormat::JAM;
  area.files = {{"area.jhr", files.header}, {"area.jdt", files.text}, {"area.jdx", files.index}};
  area.messages = messages > 2 ? messages - 1 : messages;
  // An index record holds two 4-byte values, the second being the header offset; both are listed
  // as fields below.
  area.recordSize = 8;
  area.indexFile = 2;
  area.textFile = 1;
  std::vector<uint32_t> textStarts;
  for (uint32_t header : files.headerOffsets) {
    textStarts.push_back(load32(files.header, header + 60));
  }
  for (int i = 0; i < messages; ++i) {
    std::size_t record = static_cast<std::size_t>(i) * 8;
    area.fields.push_back({2, record, 4});
    area.fields.push_back({2, record + 4, 4, 0, files.headerOffsets});
    std::size_t header = files.headerOffsets[static_cast<std::size_t>(i)];
    area.fields.push_back({0, header + 8, 4, 0, files.headerOffsets});  // subfield length
    area.fields.push_back({0, header + 36, 4});                         // date written
    area.fields.push_back({0, header + 60, 4, 1, textStarts});          // text offset
    area.fields.push_back({0, header + 64, 4, 1, textStarts});          // text length
    uint32_t subfields = load32(files.header, header + 8);
    // Walks the subfields as stored: an 8-byte head whose last four bytes give the data length,
    // then the data without padding. A 10-byte name thus puts the next head 18 bytes on. The loop
    // condition keeps each head inside the subfield area, and the lengths read here are still the
    // valid ones, since damage comes later.
    std::size_t at = header + JAM_FIXED_BYTES;
    while (at + 8 <= header + JAM_FIXED_BYTES + subfields) {
      area.fields.push_back({0, at, 2});  // identifier
      area.fields.push_back({0, at + 4, 4, 0, files.headerOffsets});
      at += 8 + load32(files.header, at + 4);
    }
  }
  return area;
}

AreaImage squishImage(AreaContent& content, int messages) {
  std::vector<SquishMessage> stored;
  for (int i = 0; i < messages; ++i) {
    GeneratedMessage message = content.next();
    // The control information and the text, each closed by its NUL.
    std::string body = message.text.substr(message.text.find('\r') + 1);
    // The first line, "AREA:" and the tag, is left out of the body. If the text had no CR, find
    // would give npos, npos + 1 would wrap to 0 and the whole text would stay.
    stored.push_back({message.from,
                      message.to,
                      message.subject,
                      message.ftsDate,
                      message.controlInfo + std::string(1, '\0'),
                      body + std::string(1, '\0'),
                      {}});
  }
  SquishArea files = squishArea(stored);
  AreaImage area;
  area.format = AreaFormat::SQUISH;
  area.files = {{"area.sqd", files.data}, {"area.sqi", files.index}};
  area.messages = messages;
  area.recordSize = 12;
  area.indexFile = 1;
  area.textFile = 0;
  for (int i = 0; i < messages; ++i) {
    // The index entry points into the data file, so its hostile values include the starts of real
    // frames and places just inside them.
    area.fields.push_back({1, static_cast<std::size_t>(i) * 12, 4, 0, files.frameOffsets});
    std::size_t frame = files.frameOffsets[static_cast<std::size_t>(i)];
    // Next, previous, frame length and message length: never read, yet
    // damage there must change nothing.
    for (std::size_t at : {4, 8, 12, 16}) {
      area.fields.push_back({0, frame + at, 4, 0, files.frameOffsets});
    }
    area.fields.push_back({0, frame + 20, 4, 0, files.frameOffsets});  // control length
  }
  return area;
}

AreaImage statDataImage(AreaContent& content, int messages) {
  std::vector<StatDataRecord> records;
  for (int i = 0; i < messages; ++i) {
    GeneratedMessage message = content.next();
    // Every third record carries another tag, yet all of them count in area.messages: the reader
    // is given only the file, not a tag to select by.
    records.push_back({i % 3 == 2 ? "OTHER.AREA" : message.areaTag, message.from, message.to,
                       message.subject, message.writtenSeconds, message.receivedSeconds,
                       static_cast<int32_t>(message.text.size()), 0, false});
  }
  AreaImage area;
  area.format = AreaFormat::STAT_DATA;
  area.files = {{"stat.dat", statDataFile(records)}};
  area.messages = messages;
  area.textFile = -1;
  return area;
}

// Writes by length, since the bytes may hold NULs. The directory must already exist, because
// opening a file does not create it.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Removes the regular files of |directory| (an area leaves no other kind).
void emptyDirectory(const std::string& directory) {
  // The names are collected first and unlinked afterwards, because removing entries during a
  // readdir scan leaves open what the scan still returns. Names with a leading dot stay, and a
  // directory that cannot be opened counts as empty.
  std::vector<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) {
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(listing);
  }
  for (const std::string& name : names) unlink((directory + "/" + name).c_str());
}

// Text fields of the record must end with a NUL within their room.
const char* recordFault(const MessageInfo& info) {
  // strnlen returns the full room when it meets no NUL. This works only while the members are
  // arrays, as sizeof of a pointer would give the wrong room.
  if (strnlen(info.areaTag, sizeof(info.areaTag)) == sizeof(info.areaTag)) return "area tag";
  if (strnlen(info.fromName, sizeof(info.fromName)) == sizeof(info.fromName)) return "from name";
  if (strnlen(info.toName, sizeof(info.toName)) == sizeof(info.toName)) return "to name";
  if (strnlen(info.subject, sizeof(info.subject)) == sizeof(info.subject)) return "subject";
  return nullptr;
}

}  // namespace

const char* areaFormatName(AreaFormat format) {
  switch (format) {
    case AreaFormat::FIDO:
      return "fido";
    case AreaFormat::HUDSON:
      return "hudson";
    case AreaFormat::JAM:
      return "jam";
    case AreaFormat::SQUISH:
      return "squish";
    case AreaFormat::STAT_DATA:
      return "sdf";
  }
  return "?";
}

// The seed and the other arguments fix the content, so a failing case can be built again from
// them. Few users and subjects make names and subjects recur even in a small area.
AreaImage validArea(AreaFormat format, int messages, uint64_t seed, int textBytes) {
  ContentOptions options;
  options.seed = seed;
  options.textBytes = textBytes;
  options.users = 5;
  options.subjects = 4;
  options.firstSecond = 1709251200u;  // 2024-03-01
  options.spanSeconds = 14 * 86400u;
  AreaContent content(options);
  switch (format) {
    case AreaFormat::FIDO:
      return fidoImage(content, messages);
    case AreaFormat::HUDSON:
      return hudsonImage(content, messages);
    case AreaFormat::JAM:
      return jamImage(content, messages);
    case AreaFormat::SQUISH:
      return squishImage(content, messages);
    case AreaFormat::STAT_DATA:
      return statDataImage(content, messages);
  }
  return {};
}

// Clears the directory first, since the fido reader is given only the directory and files of an
// earlier area must not mix in. Use a scratch directory: other files whose names have no leading
// dot are deleted too.
void writeArea(const AreaImage& area, const std::string& directory) {
  emptyDirectory(directory);
  for (const AreaFile& file : area.files) writeBytes(directory + "/" + file.name, file.bytes);
}

// The paths must match those in areaReader and the names set by the image builders. JAM and Squish
// take the common stem without an extension, so "/area" stands for area.jhr, area.jdt and
// area.jdx.
std::vector<std::string> areaArguments(const AreaImage& area, const std::string& directory) {
  switch (area.format) {
    case AreaFormat::FIDO:
      return {"fido", directory};
    case AreaFormat::HUDSON:
      return {"hudson", std::to_string(area.board), directory};
    case AreaFormat::JAM:
      return {"jam", directory + "/area"};
    case AreaFormat::SQUISH:
      return {"squish", directory + "/area"};
    case AreaFormat::STAT_DATA:
      return {"sdf", directory + "/stat.dat"};
  }
  return {};
}

// The caller owns the reader, which walkBase opens. A format outside the enumeration gives
// nullptr.
std::unique_ptr<MessageBase> areaReader(const AreaImage& area, const std::string& directory) {
  switch (area.format) {
    case AreaFormat::FIDO:
      return std::make_unique<FidoBase>(directory);
    case AreaFormat::HUDSON:
      return std::make_unique<HudsonBase>(directory, area.board);
    case AreaFormat::JAM:
      return std::make_unique<JamBase>(directory + "/area");
    case AreaFormat::SQUISH:
      return std::make_unique<SquishBase>(directory + "/area");
    case AreaFormat::STAT_DATA:
      return std::make_unique<StatDataBase>(directory + "/stat.dat");
  }
  return nullptr;
}

// Stores the value lowest byte first, so 0x1234 in a 2-byte field becomes 34 12 in hex. Bytes
// beyond the end are dropped, because an earlier truncation may have left the field partly or
// wholly outside the file.
void setField(AreaImage& area, const AreaField& field, uint32_t value) {
  std::string& bytes = area.files[static_cast<std::size_t>(field.file)].bytes;
  for (int i = 0; i < field.width; ++i) {
    std::size_t at = field.offset + static_cast<std::size_t>(i);
    if (at < bytes.size()) bytes[at] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

std::vector<uint32_t> hostileValues(const AreaImage& area, const AreaField& field) {
  std::vector<uint32_t> values;
  if (field.width == 1) {
    // 35 to 37 and 72 to 73 straddle the Hudson text limits. The length bytes at 42 and 78 lie 36
    // apart, leaving 35 characters for a name, and the one at 114 leaves 72 before the record ends
    // at 187.
    values = {0, 1, 35, 36, 37, 72, 73, 0x7F, 0x80, 0xFF};
  } else if (field.width == 2) {
    values = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
  } else {
    // Small values, then both sides of the signed and unsigned limits. Adding an 8-byte head to
    // 0xFFFFFFF7 just reaches 0xFFFFFFFF, while adding it to 0xFFFFFFF8 wraps to 0 in 32 bits.
    values = {0,           1,           2,           7,           8,
              9,           0x7FFFFFF7u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u,
              0xFFFFFFF7u, 0xFFFFFFF8u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  }
  if (field.target >= 0) {
    uint32_t size =
        static_cast<uint32_t>(area.files[static_cast<std::size_t>(field.target)].bytes.size());
    // The last byte, the end and one past it, by the file's present size. For an empty file size -
    // 1 wraps to 0xFFFFFFFF, which is still a useful value.
    for (uint32_t value : {size - 1, size, size + 1}) values.push_back(value);
    for (uint32_t record : field.targetRecords) {
      // A record at 1024 gives 1024, 1025, 1037 and 1124: one real start and three places where a
      // reader would take other bytes for a record.
      for (uint32_t inside : {0u, 1u, 13u, 100u}) values.push_back(record + inside);
    }
  }
  // The field's own offset can make a record point back at itself.
  values.push_back(static_cast<uint32_t>(field.offset));
  // Width 4 is handled apart because shifting a 32-bit 1 by 32 is undefined. In a 2-byte field the
  // mask is 0xFFFF, so 70000 becomes 4464; the returned value is therefore the one setField really
  // stores.
  uint32_t mask = field.width == 4 ? 0xFFFFFFFFu : (1u << (8 * field.width)) - 1;
  for (uint32_t& value : values) value &= mask;
  return values;
}

// The same mixing steps as AreaContent::random, but with a state of its own, so drawing damage
// does not shift the generated content.
uint64_t DamageRandom::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Applies one to four kinds of damage on top of each other and returns a note of them for failure
// messages. The note omits the flipped bits and inserted bytes, so an exact repeat needs the same
// image and the same random state. The area must hold at least one file. Field offsets are not
// adjusted after a cut or insertion, so a later field write may land on other data.
std::string damageRandomly(AreaImage& area, DamageRandom& random) {
  std::string done;
  int kinds = 1 + static_cast<int>(random.below(4));
  for (int k = 0; k < kinds; ++k) {
    std::size_t fileIndex = random.below(area.files.size());
    std::string& bytes = area.files[fileIndex].bytes;
    const std::string& name = area.files[fileIndex].name;
    switch (random.below(6)) {
      case 0: {
        // From 0 to the full size: the file may become empty or stay whole, but does not grow.
        std::size_t length = random.below(bytes.size() + 1);
        bytes.resize(length);
        done += "truncate " + name + " at " + std::to_string(length) + "; ";
        break;
      }
      case 1: {
        int flips = 1 + static_cast<int>(random.below(8));
        // The emptiness check comes before the draw, which needs a size above zero. Two flips can
        // hit the same bit and cancel out.
        for (int i = 0; i < flips && !bytes.empty(); ++i) {
          std::size_t at = random.below(bytes.size());
          bytes[at] = static_cast<char>(bytes[at] ^ (1 << random.below(8)));
        }
        done += "flip bits in " + name + "; ";
        break;
      }
      case 2: {
        // Bytes that steer the line splitting and the texts.
        static const char SPECIAL[] = {
            0, 1, 13, 10, 27, 0x7F, '>', static_cast<char>(0x8D), static_cast<char>(0xFF)};
        int count = 1 + static_cast<int>(random.below(16));
        for (int i = 0; i < count && !bytes.empty(); ++i) {
          // C++17 evaluates the right side first, so the special byte is drawn before its place;
          // splitting this line the other way round would change what a seed does.
          bytes[random.below(bytes.size())] = SPECIAL[random.below(sizeof(SPECIAL))];
        }
        done += "special bytes in " + name + "; ";
        break;
      }
      case 3:
      case 4: {
        // Two of the six cases lead here, which favours field damage. Without fields nothing
        // happens, so the returned note can be empty. The field chooses its own file, whatever
        // fileIndex was drawn.
        if (area.fields.empty()) break;
        const AreaField& field = area.fields[random.below(area.fields.size())];
        std::vector<uint32_t> values = hostileValues(area, field);
        uint32_t value = values[random.below(values.size())];
        setField(area, field, value);
        done += "field at " + std::to_string(field.offset) + " of " +
                area.files[static_cast<std::size_t>(field.file)].name + " = " +
                std::to_string(value) + "; ";
        break;
      }
      case 5: {
        std::size_t at = random.below(bytes.size() + 1);
        std::size_t length = 1 + random.below(300);
        if (random.below(2) == 0) {
          // erase stops at the end of the file, so fewer bytes than the noted length may go, and
          // none when at equals the size.
          bytes.erase(at, length);
          done += "cut " + std::to_string(length) + " bytes of " + name + "; ";
        } else {
          std::string stretch;
          for (std::size_t i = 0; i < length; ++i) stretch += static_cast<char>(random.next());
          bytes.insert(at, stretch);
          done += "insert " + std::to_string(length) + " bytes into " + name + "; ";
        }
        break;
      }
    }
  }
  return done;
}

namespace {

// Compares member by member, since memcmp would also see padding and the extra members some
// platforms add to tm.
bool sameTime(const std::tm& a, const std::tm& b) {
  return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour &&
         a.tm_mday == b.tm_mday && a.tm_mon == b.tm_mon && a.tm_year == b.tm_year &&
         a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday && a.tm_isdst == b.tm_isdst;
}

// strcmp ignores what lies behind the NUL, so leftovers of longer earlier texts do not count as a
// difference.
bool sameRecord(const MessageInfo& a, const MessageInfo& b) {
  return std::strcmp(a.areaTag, b.areaTag) == 0 && std::strcmp(a.fromName, b.fromName) == 0 &&
         std::strcmp(a.toName, b.toName) == 0 && std::strcmp(a.subject, b.subject) == 0 &&
         sameTime(a.writtenTime, b.writtenTime) && sameTime(a.receivedTime, b.receivedTime) &&
         a.textSize == b.textSize;
}

// The piece |twin| gives for the line readTextLine stored in |buffer| with
// |result|: "" when they agree.
std::string pieceFault(MessageBase& twin, int size, const char* buffer, int result) {
  // Takes one piece from the twin for one line from the reader, so the two must be called in step.
  // The size check comes before the comparison because buffer holds size + 1 bytes, which keeps
  // buffer[piece.size()] inside it.
  std::string_view piece;
  bool more = twin.nextTextPiece(piece, size);
  if (more != (result >= 0)) return "nextTextPiece and readTextLine disagree on the end";
  if (!more) return piece.empty() ? "" : "nextTextPiece gave bytes at the end";
  if (piece.size() > static_cast<std::size_t>(size)) return "piece longer than the size";
  if (piece.compare(std::string_view(buffer, piece.size())) != 0 || buffer[piece.size()] != '\0') {
    return "nextTextPiece and readTextLine gave different bytes";
  }
  return "";
}

}  // namespace

// Reads all messages and their texts, and stops at the first broken rule with its description in
// counts.fault; an empty fault means none was found. The twin, if given, must be a separate reader
// of the same files, as both advance together. size must not be negative.
WalkCounts walkBase(MessageBase& base, int size, int64_t maxMessages, int64_t maxCallsPerMessage,
                    MessageBase* twin) {
  WalkCounts counts;
  int opened = base.open();
  if (twin != nullptr && twin->open() != opened) {
    counts.fault = "the twin reader opened differently";
    return counts;
  }
  // Refusing to open a damaged area is an accepted outcome, so there is no fault and the counts
  // stay zero.
  if (opened == -1) return counts;
  MessageInfo info;
  info.clear();
  MessageInfo twinInfo;
  // Both records start out cleared because they are compared even when nextMessage finds nothing
  // at once.
  twinInfo.clear();
  // On the heap and of exactly size + 1 bytes, so that an overrun is caught.
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  for (;;) {
    int found = base.nextMessage(info);
    if (twin != nullptr && (twin->nextMessage(twinInfo) != found || !sameRecord(info, twinInfo))) {
      counts.fault = "the twin reader gave another record";
      return counts;
    }
    if (found == 0) break;
    // Catches a reader that goes round in circles, for example through records that lead back to
    // earlier ones.
    if (++counts.messages > maxMessages) {
      counts.fault = "more messages than the index holds";
      return counts;
    }
    if (const char* fault = recordFault(info)) {
      counts.fault = std::string("unterminated ") + fault;
      return counts;
    }
    int64_t calls = 0;
    for (;;) {
      if (++calls > maxCallsPerMessage) {
        counts.fault = "text of message " + std::to_string(counts.messages) + " does not end";
        return counts;
      }
      ++counts.textCalls;
      // A nonzero filler, so that a NUL left from the previous line cannot pass for the terminator
      // of this one.
      std::memset(buffer.data(), 0x55, buffer.size());
      int result = base.readTextLine(buffer.data(), size);
      std::size_t length = strnlen(buffer.data(), buffer.size());
      if (length == buffer.size()) {
        counts.fault = "unterminated text line";
        return counts;
      }
      if (twin != nullptr) {
        counts.fault = pieceFault(*twin, size, buffer.data(), result);
        if (!counts.fault.empty()) return counts;
      }
      if (result < 0) {
        if (length != 0) {
          counts.fault = "text ended with characters stored";
          return counts;
        }
        ++counts.textCalls;
        // The end must hold when asked again. The twin is asked a second time too, which keeps
        // both readers in step for the next message.
        if (base.readTextLine(buffer.data(), size) >= 0) {
          counts.fault = "text went on after its end";
          return counts;
        }
        if (twin != nullptr) {
          counts.fault = pieceFault(*twin, size, buffer.data(), -1);
          if (!counts.fault.empty()) return counts;
        }
        break;
      }
      counts.textBytes += static_cast<int64_t>(length);
    }
  }
  // The final call that found no message may still have written to the record, so it is checked
  // once more.
  if (const char* fault = recordFault(info)) counts.fault = std::string("unterminated ") + fault;
  return counts;
}

// An upper bound for walkBase, not the expected count. For the indexed formats it is the number of
// whole index records: a 100-byte Squish index allows 100 / 12 = 8. A stat data file of 100 bytes
// allows 51.
int64_t messageLimit(const AreaImage& area) {
  if (area.format == AreaFormat::FIDO) return static_cast<int64_t>(area.files.size());
  if (area.format == AreaFormat::STAT_DATA) return areaBytes(area) / 2 + 1;
  if (area.indexFile < 0) return 0;
  return static_cast<int64_t>(area.files[static_cast<std::size_t>(area.indexFile)].bytes.size()) /
         area.recordSize;
}

// Allows one call per byte of the text file plus two, so 1000 bytes permit 1002 calls. Without a
// separate text file the largest file sets the bound. The limit of 2 for stat data leaves room for
// one line and the end; the repeated call after the end is not counted against it.
int64_t callsPerMessageLimit(const AreaImage& area) {
  if (area.format == AreaFormat::STAT_DATA) return 2;
  std::size_t largest = 0;
  if (area.textFile >= 0) {
    largest = area.files[static_cast<std::size_t>(area.textFile)].bytes.size();
  } else {
    for (const AreaFile& file : area.files) largest = std::max(largest, file.bytes.size());
  }
  return static_cast<int64_t>(largest) + 2;
}

int64_t areaBytes(const AreaImage& area) {
  int64_t total = 0;
  for (const AreaFile& file : area.files) total += static_cast<int64_t>(file.bytes.size());
  return total;
}

}  // namespace arvelt::testing
