#ifndef ARVELT_BASES_SQUISH_FORMAT_H_
#define ARVELT_BASES_SQUISH_FORMAT_H_

// Offsets and sizes of the Squish files as the reader uses them; numbers
// are little-endian. The base header at the start of the .sqd file is
// never read.

namespace arvelt {

// Index record (.sqi), 12 bytes: frame offset in the .sqd file (4), then the
// message number and the addressee hash (8), not read.
constexpr int SQUISH_INDEX_RECORD_SIZE = 12;
constexpr int SQUISH_INDEX_FRAME_OFFSET = 0;

// Frame header (.sqd), 28 bytes at the frame offset: identifier (4), next
// and previous frame and frame length (12), message length (4), control
// information length (4), frame type (2), reserved (2). Only the control
// information length is read.
constexpr int SQUISH_FRAME_HEADER_SIZE = 28;
constexpr int SQUISH_FRAME_CONTROL_LENGTH = 20;

// Message header, 238 bytes right behind the frame header: attributes (4),
// sender (36), addressee (36), subject (72), addresses, packed dates,
// time zone, reply links and number (70), FTS-0001 date text (20).
constexpr int SQUISH_MESSAGE_HEADER_SIZE = 238;
constexpr int SQUISH_FROM_OFFSET = 4;
constexpr int SQUISH_TO_OFFSET = 40;
constexpr int SQUISH_SUBJECT_OFFSET = 76;
constexpr int SQUISH_NAME_SIZE = 36;
constexpr int SQUISH_SUBJECT_SIZE = 72;
constexpr int SQUISH_DATE_OFFSET = 218;
// The origin address: zone, net, node and point (2 each).
constexpr int SQUISH_ORIGIN_OFFSET = 148;
// The date arrived, a packed DOS date and time (4), in the bytes not read
// by the statistics.
constexpr int SQUISH_ARRIVED_OFFSET = 168;
constexpr int SQUISH_DATE_SIZE = 20;

// The control information (NUL-closed kludges) and then the NUL-closed text
// follow the message header; they are read in blocks of this size.
constexpr int SQUISH_TEXT_BLOCK_SIZE = 512;

}  // namespace arvelt

#endif  // ARVELT_BASES_SQUISH_FORMAT_H_
