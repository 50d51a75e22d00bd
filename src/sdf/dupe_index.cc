#include "sdf/dupe_index.h"

#include <errno.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <new>

#include "common/little_endian.h"

namespace arvelt {

namespace {

constexpr char HEADER[] = "ARVSDFD1";
// The array starts with this many slots, and is at most half full.
constexpr std::size_t FIRST_CAPACITY = 1 << 18;

// Arrays from this size on are put in huge pages of this size.
constexpr std::size_t HUGE_PAGE = 2 << 20;

// Zeroed memory for |capacity| slots, to be given back by freeSlots. A
// large array goes in huge pages: the kernel clears it a few pages at a
// time, not page by page at a fault each, and the lookups miss the
// address cache less.
uint64_t* allocateSlots(std::size_t capacity) {
  std::size_t bytes = capacity * sizeof(uint64_t);
  std::size_t extra = bytes >= HUGE_PAGE ? HUGE_PAGE : 0;
  void* mapped =
      mmap(nullptr, bytes + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  if (extra == 0) return static_cast<uint64_t*>(mapped);
  // Huge pages need an address that is a multiple of their size: the
  // mapping is cut to that.
  uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t aligned = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  if (aligned + bytes < start + bytes + extra) {
    munmap(reinterpret_cast<void*>(aligned + bytes), start + extra - aligned);
  }
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<uint64_t*>(aligned);
}

void freeSlots(uint64_t* slots, std::size_t capacity) {
  if (slots != nullptr) munmap(slots, capacity * sizeof(uint64_t));
}

// The check of an entry: its 12 bytes mixed into 32 bits.
uint32_t checkOf(const uint8_t* entry) {
  uint64_t hash =
      decodeFixed64(entry) ^ (uint64_t{decodeFixed32(entry + 8)} + 1) * 0x9E3779B97F4A7C15ull;
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return static_cast<uint32_t>(hash >> 32);
}

void appendEntry(std::string& out, uint64_t fingerprint, uint32_t received) {
  uint8_t entry[DUPE_INDEX_ENTRY_SIZE];
  encodeFixed64(entry, fingerprint);
  encodeFixed32(entry + 8, received);
  encodeFixed32(entry + 12, checkOf(entry));
  out.append(reinterpret_cast<const char*>(entry), sizeof(entry));
}

// A key no one outside the program knows: from the kernel's random source,
// or, where it gives none, from the clock and the process.
uint64_t drawKey() {
  uint64_t key = 0;
  if (getrandom(&key, sizeof(key), GRND_NONBLOCK) == static_cast<ssize_t>(sizeof(key))) {
    return key;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (static_cast<uint64_t>(now.tv_nsec) << 32 ^ static_cast<uint64_t>(now.tv_sec) ^
          static_cast<uint64_t>(getpid()) << 16) *
         0x9E3779B97F4A7C15ull;
}

// The |length| bytes of the index of |file| from |offset| on, or as many
// of them as it holds.
bool readIndex(const StatDataFile& file, int64_t offset, int64_t length, std::string& bytes,
               std::string& error) {
  bytes.resize(static_cast<std::size_t>(length));
  int64_t done = 0;
  while (done < length) {
    ssize_t got = pread(file.indexHandle(), bytes.data() + done,
                        static_cast<std::size_t>(length - done), offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) break;
      error = "cannot read " + file.indexPath() + ": " + std::strerror(errno);
      return false;
    }
    done += got;
  }
  bytes.resize(static_cast<std::size_t>(done));
  return true;
}

// Reads the index of |file| a piece at a time, so that a large one takes
// no memory of its size, and calls |take| with each sound entry; sets
// |damaged| where anything else was there.
template <typename Take>
bool readEntries(const StatDataFile& file, bool& damaged, std::string& error, Take take) {
  damaged = false;
  const int64_t size = file.indexSize();
  if (size == 0) return true;
  std::string piece;
  if (!readIndex(file, 0, DUPE_INDEX_HEADER_SIZE, piece, error)) return false;
  if (piece.size() < DUPE_INDEX_HEADER_SIZE ||
      std::memcmp(piece.data(), HEADER, DUPE_INDEX_HEADER_SIZE) != 0) {
    damaged = true;
    return true;
  }
  constexpr int64_t PIECE = DupeIndex::PIECE_SIZE;  // whole entries
  for (int64_t at = DUPE_INDEX_HEADER_SIZE; at < size; at += PIECE) {
    int64_t wanted = size - at < PIECE ? size - at : PIECE;
    if (!readIndex(file, at, wanted, piece, error)) return false;
    std::size_t next = 0;
    for (; next + DUPE_INDEX_ENTRY_SIZE <= piece.size(); next += DUPE_INDEX_ENTRY_SIZE) {
      const uint8_t* entry = reinterpret_cast<const uint8_t*>(piece.data() + next);
      if (decodeFixed32(entry + 12) != checkOf(entry)) {
        damaged = true;
        continue;
      }
      take(decodeFixed64(entry), decodeFixed32(entry + 8));
    }
    // A piece of an entry at the end, or a file cut shorter meanwhile.
    if (next != static_cast<std::size_t>(wanted)) {
      damaged = true;
      break;
    }
  }
  return true;
}

// Writes the index anew from its sound entries received at |since| or
// later.
bool rewrite(StatDataFile& file, uint32_t since, std::string& error) {
  std::string kept(HEADER, DUPE_INDEX_HEADER_SIZE);
  bool damaged = false;
  bool read = readEntries(file, damaged, error, [&](uint64_t fingerprint, uint32_t received) {
    if (received >= since) appendEntry(kept, fingerprint, received);
  });
  return read && file.rewriteIndex(0, kept, error);
}

}  // namespace

DupeIndex::DupeIndex() : known_(drawKey()) {}

bool DupeIndex::load(StatDataFile& file, uint32_t since, const Notice& notice, std::string& error) {
  // Room for the entries there and those the inputs promise, at once.
  std::size_t entries = 0;
  if (file.indexSize() > DUPE_INDEX_HEADER_SIZE) {
    entries = static_cast<std::size_t>((file.indexSize() - DUPE_INDEX_HEADER_SIZE) /
                                       DUPE_INDEX_ENTRY_SIZE);
  }
  known_.reserve(known_.size() + entries + expected_);
  std::size_t sound = 0;
  std::size_t stale = 0;
  // Each fingerprint goes into the array a few entries after it was read,
  // its place asked of the memory when it was: the places are all over
  // the array, and the index holds many days of messages.
  constexpr std::size_t AHEAD = 16;
  uint64_t waiting[AHEAD];
  std::size_t kept = 0;
  bool damaged = false;
  bool read = readEntries(file, damaged, error, [&](uint64_t fingerprint, uint32_t received) {
    ++sound;
    if (received < since) {
      ++stale;
      return;
    }
    known_.prefetch(fingerprint);
    uint64_t& slot = waiting[kept % AHEAD];
    if (kept >= AHEAD) known_.insert(slot);
    slot = fingerprint;
    ++kept;
  });
  for (std::size_t i = kept > AHEAD ? kept - AHEAD : 0; i < kept; ++i) {
    known_.insert(waiting[i % AHEAD]);
  }
  if (!read) return false;
  if (damaged) {
    if (!rewrite(file, 0, error)) return false;
    notice(file.indexPath() + ": damaged; rebuilt from its " + std::to_string(sound) +
           " sound entries");
  } else if (stale > 4096 && stale * 2 > sound) {
    // Entries past the days kept only take room; once they are most of
    // the index it is rewritten without them.
    if (!rewrite(file, since, error)) return false;
  }
  return true;
}

bool DupeIndex::seenBefore(uint64_t fingerprint, uint32_t receivedSeconds) {
  if (known_.insert(fingerprint)) return true;
  if (unwritten_.capacity() < PIECE_SIZE) unwritten_.reserve(PIECE_SIZE + DUPE_INDEX_ENTRY_SIZE);
  appendEntry(unwritten_, fingerprint, receivedSeconds);
  return false;
}

bool DupeIndex::writeEntries(StatDataFile& file, std::string& error) {
  if (unwritten_.empty()) return true;
  if (file.indexSize() == 0 &&
      !file.appendIndex(std::string(HEADER, DUPE_INDEX_HEADER_SIZE), error)) {
    return false;
  }
  if (!file.appendIndex(unwritten_, error)) return false;
  unwritten_.clear();
  return true;
}

void DupeIndex::keepEntries() { unwritten_.clear(); }

void DupeIndex::eraseEntries(const std::string& entries) {
  for (std::size_t at = 0; at + DUPE_INDEX_ENTRY_SIZE <= entries.size();
       at += DUPE_INDEX_ENTRY_SIZE) {
    known_.erase(decodeFixed64(reinterpret_cast<const uint8_t*>(entries.data() + at)));
  }
}

bool DupeIndex::forgetEntries(const StatDataFile& file, std::string& error) {
  eraseEntries(unwritten_);
  unwritten_.clear();
  // The input's entries stand whole behind the header and the entries
  // before them.
  int64_t from = file.indexSizeBefore() > DUPE_INDEX_HEADER_SIZE ? file.indexSizeBefore()
                                                                 : DUPE_INDEX_HEADER_SIZE;
  std::string written;
  for (int64_t at = from; at < file.indexSize(); at += static_cast<int64_t>(PIECE_SIZE)) {
    int64_t length = file.indexSize() - at;
    if (length > static_cast<int64_t>(PIECE_SIZE)) length = PIECE_SIZE;
    if (!readIndex(file, at, length, written, error) ||
        written.size() != static_cast<std::size_t>(length)) {
      broken_ = true;
      if (error.empty()) error = "cannot read " + file.indexPath() + ": cut short";
      error += " (its entries could not be taken back; nothing more is added)";
      return false;
    }
    eraseEntries(written);
  }
  return true;
}

DupeIndex::FingerprintSet::~FingerprintSet() { freeSlots(slots_, capacity_); }

void DupeIndex::FingerprintSet::reserve(std::size_t count) {
  if (count <= capacity_ / 2) return;
  std::size_t capacity = std::bit_ceil(2 * count);
  rehash(capacity < FIRST_CAPACITY ? FIRST_CAPACITY : capacity);
}

bool DupeIndex::FingerprintSet::insert(uint64_t fingerprint) {
  fingerprint = stored(fingerprint);
  if (2 * (count_ + 1) > capacity_) {
    rehash(capacity_ == 0 ? FIRST_CAPACITY : 2 * capacity_);
  }
  std::size_t mask = capacity_ - 1;
  for (std::size_t at = homeOf(fingerprint);; at = (at + 1) & mask) {
    if (slots_[at] == fingerprint) return true;
    if (slots_[at] == 0) {
      slots_[at] = fingerprint;
      ++count_;
      return false;
    }
  }
}

void DupeIndex::FingerprintSet::erase(uint64_t fingerprint) {
  fingerprint = stored(fingerprint);
  std::size_t mask = capacity_ - 1;
  if (slots_ == nullptr) return;
  std::size_t hole = homeOf(fingerprint);
  while (slots_[hole] != fingerprint) {
    if (slots_[hole] == 0) return;
    hole = (hole + 1) & mask;
  }
  // The entries behind the hole that would no longer be found move into
  // it, as far as the run of entries reaches.
  for (std::size_t at = (hole + 1) & mask; slots_[at] != 0; at = (at + 1) & mask) {
    std::size_t home = homeOf(slots_[at]);
    if (((at - home) & mask) >= ((at - hole) & mask)) {
      slots_[hole] = slots_[at];
      hole = at;
    }
  }
  slots_[hole] = 0;
  --count_;
}

void DupeIndex::FingerprintSet::rehash(std::size_t capacity) {
  uint64_t* slots = allocateSlots(capacity);
  uint64_t* old = slots_;
  std::size_t oldCapacity = capacity_;
  slots_ = slots;
  capacity_ = capacity;
  shift_ = 64 - std::countr_zero(capacity);
  count_ = 0;
  std::size_t mask = capacity_ - 1;
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    uint64_t fingerprint = old[i];
    if (fingerprint == 0) continue;
    std::size_t at = homeOf(fingerprint);
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = fingerprint;
    ++count_;
  }
  freeSlots(old, oldCapacity);
}

bool trimDupeIndex(StatDataFile& file, uint32_t firstKept, std::string& error) {
  if (file.indexHandle() < 0) return true;
  return rewrite(file, firstKept, error);
}

}  // namespace arvelt
