#ifndef ARVELT_BASES_JAM_FORMAT_H_
#define ARVELT_BASES_JAM_FORMAT_H_

// Offsets and sizes of the JAM files as the reader uses them; numbers are
// little-endian. The 1024-byte base header of the .jhr file is not used.

#include <cstdint>

namespace arvelt {

// Index record (.jdx), 8 bytes: addressee checksum (4), header offset in
// the .jhr file (4). A checksum with all bits set marks a record without a
// message.
constexpr int JAM_INDEX_RECORD_SIZE = 8;
constexpr int JAM_INDEX_CHECKSUM = 0;
constexpr int JAM_INDEX_HEADER_OFFSET = 4;
constexpr uint32_t JAM_NO_MESSAGE = 0xFFFFFFFFu;

// Fixed part of a message header, 76 bytes: signature (4), revision and
// reserved (4), subfield length (4), read count, checksums and reply links
// (24), date written (4), date received and processed and number (12),
// attributes (8), text offset (4), text length (4), password checksum and
// cost (8).
constexpr int JAM_FIXED_HEADER_SIZE = 76;
constexpr int JAM_SUBFIELD_LENGTH = 8;
constexpr int JAM_DATE_WRITTEN = 36;
// Seconds since 1970 when the tosser imported the message; 0 for none.
constexpr int JAM_DATE_PROCESSED = 44;
constexpr int JAM_TEXT_OFFSET = 60;
constexpr int JAM_TEXT_LENGTH = 64;

// Subfield head, 8 bytes: identifier (2), a word not read (2), data length
// (4); the data follows, text without a terminator.
constexpr int JAM_SUBFIELD_HEAD_SIZE = 8;
constexpr int JAM_SUBFIELD_ID = 0;
constexpr int JAM_SUBFIELD_DATA_LENGTH = 4;
// Only this much of a subfield's data is kept; the rest is skipped.
constexpr int JAM_SUBFIELD_STORED_MAX = 1000;

// Subfield identifiers that fill the header record.
constexpr int JAM_SENDER_NAME = 2;
constexpr int JAM_RECEIVER_NAME = 3;
constexpr int JAM_SUBJECT = 6;
// Subfield identifiers of a message's origin: its address as text, and
// the MSGID and PID kludges without their keywords.
constexpr int JAM_ORIGIN_ADDRESS = 0;
constexpr int JAM_MSGID = 4;
constexpr int JAM_PID = 7;

// The .jdt text is read in blocks of this size.
constexpr int JAM_TEXT_BLOCK_SIZE = 256;

}  // namespace arvelt

#endif  // ARVELT_BASES_JAM_FORMAT_H_
