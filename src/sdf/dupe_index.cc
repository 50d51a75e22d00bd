#include "sdf/dupe_index.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "common/little_endian.h"

namespace arvelt {

namespace {

constexpr char HEADER[] = "ARVSDFD1";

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

struct IndexEntry {
  uint64_t fingerprint;
  uint32_t received;
};

// The sound entries of the index; |damaged| when anything else was there.
bool readEntries(const StatDataFile& file, std::vector<IndexEntry>& entries, bool& damaged,
                 std::string& error) {
  int64_t size = file.indexSize();
  damaged = false;
  if (size == 0) return true;
  std::string bytes(static_cast<std::size_t>(size), '\0');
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
  if (bytes.size() < DUPE_INDEX_HEADER_SIZE ||
      std::memcmp(bytes.data(), HEADER, DUPE_INDEX_HEADER_SIZE) != 0) {
    damaged = true;
    return true;
  }
  std::size_t at = DUPE_INDEX_HEADER_SIZE;
  for (; at + DUPE_INDEX_ENTRY_SIZE <= bytes.size(); at += DUPE_INDEX_ENTRY_SIZE) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    if (decodeFixed32(entry + 12) != checkOf(entry)) {
      damaged = true;
      continue;
    }
    entries.push_back({decodeFixed64(entry), decodeFixed32(entry + 8)});
  }
  if (at != bytes.size()) damaged = true;
  return true;
}

bool rewrite(StatDataFile& file, const std::vector<IndexEntry>& entries, uint32_t since,
             std::string& error) {
  std::string bytes(HEADER, DUPE_INDEX_HEADER_SIZE);
  for (const IndexEntry& entry : entries) {
    if (entry.received >= since) appendEntry(bytes, entry.fingerprint, entry.received);
  }
  return file.rewriteIndex(0, bytes, error);
}

}  // namespace

bool DupeIndex::load(StatDataFile& file, uint32_t since, const Notice& notice, std::string& error) {
  std::vector<IndexEntry> entries;
  bool damaged = false;
  if (!readEntries(file, entries, damaged, error)) return false;
  std::size_t stale = 0;
  for (const IndexEntry& entry : entries) {
    if (entry.received >= since) {
      known_.insert(entry.fingerprint);
    } else {
      ++stale;
    }
  }
  if (damaged) {
    if (!rewrite(file, entries, 0, error)) return false;
    notice(file.indexPath() + ": damaged; rebuilt from its " + std::to_string(entries.size()) +
           " sound entries");
  } else if (stale > 4096 && stale * 2 > entries.size()) {
    // Entries past the days kept only take room; once they are most of
    // the index it is rewritten without them.
    if (!rewrite(file, entries, since, error)) return false;
  }
  return true;
}

bool DupeIndex::seenBefore(uint64_t fingerprint, uint32_t receivedSeconds) {
  if (known_.insert(fingerprint)) return true;
  pending_.emplace_back(fingerprint, receivedSeconds);
  return false;
}

std::string DupeIndex::pendingEntries(int64_t indexSize) const {
  std::string bytes;
  if (pending_.empty()) return bytes;
  if (indexSize == 0) bytes.assign(HEADER, DUPE_INDEX_HEADER_SIZE);
  bytes.reserve(bytes.size() + pending_.size() * DUPE_INDEX_ENTRY_SIZE);
  for (const auto& [fingerprint, received] : pending_) appendEntry(bytes, fingerprint, received);
  return bytes;
}

void DupeIndex::forgetEntries() {
  for (const auto& entry : pending_) known_.erase(entry.first);
  pending_.clear();
}

bool DupeIndex::FingerprintSet::insert(uint64_t fingerprint) {
  if (fingerprint == 0) fingerprint = 1;
  if (2 * (count_ + 1) > slots_.size()) grow();
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = fingerprint & mask;; at = (at + 1) & mask) {
    if (slots_[at] == fingerprint) return true;
    if (slots_[at] == 0) {
      slots_[at] = fingerprint;
      ++count_;
      return false;
    }
  }
}

void DupeIndex::FingerprintSet::erase(uint64_t fingerprint) {
  if (fingerprint == 0) fingerprint = 1;
  std::size_t mask = slots_.size() - 1;
  std::size_t hole = fingerprint & mask;
  while (slots_[hole] != fingerprint) hole = (hole + 1) & mask;
  // The entries behind the hole that would no longer be found move into
  // it, as far as the run of entries reaches.
  for (std::size_t at = (hole + 1) & mask; slots_[at] != 0; at = (at + 1) & mask) {
    std::size_t home = slots_[at] & mask;
    if (((at - home) & mask) >= ((at - hole) & mask)) {
      slots_[hole] = slots_[at];
      hole = at;
    }
  }
  slots_[hole] = 0;
  --count_;
}

void DupeIndex::FingerprintSet::grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 1 << 16 : old.size() * 2, 0);
  count_ = 0;
  for (uint64_t fingerprint : old) {
    if (fingerprint != 0) insert(fingerprint);
  }
}

bool trimDupeIndex(StatDataFile& file, uint32_t firstKept, std::string& error) {
  if (file.indexHandle() < 0) return true;
  std::vector<IndexEntry> entries;
  bool damaged = false;
  if (!readEntries(file, entries, damaged, error)) return false;
  return rewrite(file, entries, firstKept, error);
}

}  // namespace arvelt
