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

uint64_t hashNumber(uint64_t number) { return mix(number * MULTIPLIER); }

}  // namespace arvelt
