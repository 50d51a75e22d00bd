#include "sdf/dupe_index.h"

#include <errno.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/little_endian.h"

namespace arvelt {

namespace {

constexpr char HEADER[] = "ARVSDFD1";
// The array starts with this many slots, and is at most half full.
constexpr std::size_t FIRST_CAPACITY = 1 << 16;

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

// The bytes of the index of |file|.
bool readIndex(const StatDataFile& file, std::string& bytes, std::string& error) {
  int64_t size = file.indexSize();
  bytes.assign(static_cast<std::size_t>(size), '\0');
  int64_t done = 0;
  while (done < size) {
    ssize_t got =
        pread(file.indexHandle(), bytes.data() + done, static_cast<std::size_t>(size - done), done);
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

// The index's bytes as entries: calls |take| with each sound one, and
// returns whether anything else was there.
template <typename Take>
bool forEachEntry(const std::string& bytes, Take take) {
  if (bytes.empty()) return false;
  if (bytes.size() < DUPE_INDEX_HEADER_SIZE ||
      std::memcmp(bytes.data(), HEADER, DUPE_INDEX_HEADER_SIZE) != 0) {
    return true;
  }
  bool damaged = false;
  std::size_t at = DUPE_INDEX_HEADER_SIZE;
  for (; at + DUPE_INDEX_ENTRY_SIZE <= bytes.size(); at += DUPE_INDEX_ENTRY_SIZE) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    if (decodeFixed32(entry + 12) != checkOf(entry)) {
      damaged = true;
      continue;
    }
    take(decodeFixed64(entry), decodeFixed32(entry + 8));
  }
  return damaged || at != bytes.size();
}

// Writes the index anew from the sound entries of |bytes| received at
// |since| or later.
bool rewrite(StatDataFile& file, const std::string& bytes, uint32_t since, std::string& error) {
  std::string kept(HEADER, DUPE_INDEX_HEADER_SIZE);
  forEachEntry(bytes, [&](uint64_t fingerprint, uint32_t received) {
    if (received >= since) appendEntry(kept, fingerprint, received);
  });
  return file.rewriteIndex(0, kept, error);
}

}  // namespace

DupeIndex::DupeIndex() : known_(drawKey()) {}

bool DupeIndex::load(StatDataFile& file, uint32_t since, const Notice& notice, std::string& error) {
  std::string bytes;
  if (!readIndex(file, bytes, error)) return false;
  if (bytes.size() > DUPE_INDEX_HEADER_SIZE) {
    known_.reserve((bytes.size() - DUPE_INDEX_HEADER_SIZE) / DUPE_INDEX_ENTRY_SIZE);
  }
  std::size_t sound = 0;
  std::size_t stale = 0;
  bool damaged = forEachEntry(bytes, [&](uint64_t fingerprint, uint32_t received) {
    ++sound;
    if (received >= since) {
      known_.insert(fingerprint);
    } else {
      ++stale;
    }
  });
  if (damaged) {
    if (!rewrite(file, bytes, 0, error)) return false;
    notice(file.indexPath() + ": damaged; rebuilt from its " + std::to_string(sound) +
           " sound entries");
  } else if (stale > 4096 && stale * 2 > sound) {
    // Entries past the days kept only take room; once they are most of
    // the index it is rewritten without them.
    if (!rewrite(file, bytes, since, error)) return false;
  }
  return true;
}

bool DupeIndex::seenBefore(uint64_t fingerprint, uint32_t receivedSeconds) {
  if (known_.insert(fingerprint)) return true;
  inputFingerprints_.push_back(fingerprint);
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

void DupeIndex::keepEntries() {
  inputFingerprints_.clear();
  unwritten_.clear();
}

void DupeIndex::forgetEntries() {
  for (uint64_t fingerprint : inputFingerprints_) known_.erase(fingerprint);
  inputFingerprints_.clear();
  unwritten_.clear();
}

DupeIndex::FingerprintSet::~FingerprintSet() { std::free(slots_); }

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
  std::size_t hole = homeOf(fingerprint);
  while (slots_[hole] != fingerprint) hole = (hole + 1) & mask;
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
  uint64_t* slots = static_cast<uint64_t*>(std::calloc(capacity, sizeof(uint64_t)));
  if (slots == nullptr) throw std::bad_alloc();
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
  std::free(old);
}

bool trimDupeIndex(StatDataFile& file, uint32_t firstKept, std::string& error) {
  if (file.indexHandle() < 0) return true;
  std::string bytes;
  if (!readIndex(file, bytes, error)) return false;
  return rewrite(file, bytes, firstKept, error);
}

}  // namespace arvelt
