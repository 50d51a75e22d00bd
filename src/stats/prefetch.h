#ifndef ARVELT_STATS_PREFETCH_H_
#define ARVELT_STATS_PREFETCH_H_

// Asking the memory for what a lookup or a walk over the records will read
// soon, so that the wait for it overlaps other work.
//
// Always inlined, and so are the functions that call these: a function
// whose only effect is a prefetch counts as one without effects to GCC,
// which then drops every call of it whose result is unused, prefetch and
// all. The test PrefetchKept checks that the walk keeps them.

#include <cstddef>

namespace arvelt {

[[gnu::always_inline]] inline void prefetchAddress(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// Every cache line of |object|, which need not start on one.
template <typename T>
[[gnu::always_inline]] inline void prefetchObject(const T* object) {
  constexpr std::size_t CACHE_LINE = 64;
  const char* bytes = reinterpret_cast<const char*>(object);
  for (std::size_t offset = 0; offset < sizeof(T); offset += CACHE_LINE) {
    prefetchAddress(bytes + offset);
  }
  prefetchAddress(bytes + sizeof(T) - 1);
}

// The line at |address|, asked for to be written: it comes without the
// copies other processors keep of it, which a store would wait for. The
// instruction itself, as GCC makes a plain prefetch of the builtin unless
// told the processor has it; a processor without it takes it for a no-op.
[[gnu::always_inline]] inline void prefetchForWrite(void* address) {
#if defined(__GNUC__) && defined(__x86_64__)
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__)
  __builtin_prefetch(address, 1);
#else
  (void)address;
#endif
}

// Every cache line of |object|, asked for to be written.
template <typename T>
[[gnu::always_inline]] inline void prefetchObjectForWrite(T* object) {
  constexpr std::size_t CACHE_LINE = 64;
  char* bytes = reinterpret_cast<char*>(object);
  for (std::size_t offset = 0; offset < sizeof(T); offset += CACHE_LINE) {
    prefetchForWrite(bytes + offset);
  }
  prefetchForWrite(bytes + sizeof(T) - 1);
}

}  // namespace arvelt

#endif  // ARVELT_STATS_PREFETCH_H_
