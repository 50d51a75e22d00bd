#ifndef ARVELT_BASES_HUDSON_FORMAT_H_
#define ARVELT_BASES_HUDSON_FORMAT_H_

// Offsets and sizes of the three Hudson files as the reader uses them;
// numbers are little-endian, texts a length byte and then the characters.

namespace arvelt {

// Index record (msgidx.bbs), 3 bytes, one per message of any board: message
// number (2; 0xFFFF marks a deleted message), board number (1).
constexpr int HUDSON_INDEX_RECORD_SIZE = 3;
constexpr int HUDSON_INDEX_NUMBER = 0;
constexpr int HUDSON_INDEX_BOARD = 2;
constexpr int HUDSON_DELETED_NUMBER = 0xFFFF;

// Header record (msghdr.bbs), 187 bytes; message n's is at (n - 1) * 187.
// Message number, reply links and times read (8), first text block (2),
// number of blocks (2), addresses and cost (12), message attributes (1,
// bit 0 deleted), network attributes (1), board (1), time "HH:MM" (6),
// date "MM-DD-YY" (9), addressee (36), sender (36), subject (73).
constexpr int HUDSON_HEADER_SIZE = 187;
constexpr int HUDSON_FIRST_BLOCK = 8;
constexpr int HUDSON_BLOCK_COUNT = 10;
// The origin net and node (2 each) among the addresses.
constexpr int HUDSON_ORIGIN_NET = 16;
constexpr int HUDSON_ORIGIN_NODE = 18;
constexpr int HUDSON_ATTRIBUTES = 24;
constexpr int HUDSON_ATTRIBUTE_DELETED = 0x01;
constexpr int HUDSON_HEADER_BOARD = 26;
constexpr int HUDSON_TIME = 27;
constexpr int HUDSON_DATE = 33;
constexpr int HUDSON_TO = 42;
constexpr int HUDSON_FROM = 78;
constexpr int HUDSON_SUBJECT = 114;

// Text blocks (msgtxt.bbs), 256 bytes at block * 256: a length byte, never
// used, then 255 bytes of text; a NUL ends the text.
constexpr int HUDSON_TEXT_BLOCK_SIZE = 256;
constexpr int HUDSON_TEXT_FIRST_BYTE = 1;

}  // namespace arvelt

#endif  // ARVELT_BASES_HUDSON_FORMAT_H_
