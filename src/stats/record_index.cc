#include "stats/record_index.h"

#include <cstring>

namespace arvelt {

namespace {

constexpr uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ull;

// A bijection of the 64-bit numbers that spreads every bit over all.
uint64_t mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

uint64_t hashBytes(const char* bytes, std::size_t length) {
  uint64_t h = length * MULTIPLIER;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * MULTIPLIER;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes + i, length - i);
  h = (h ^ tail) * MULTIPLIER;
  return mix(h);
}

uint64_t hashNumber(uint64_t number) { return mix(number * MULTIPLIER); }

}  // namespace arvelt
