#ifndef ARVELT_APP_OUT_OF_MEMORY_H_
#define ARVELT_APP_OUT_OF_MEMORY_H_

// The program's one policy for exhausted memory.

namespace arvelt {

// Writes "\nOut of memory.\n" to standard error and "ABNORMAL TERMINATION\r\n"
// to standard output, restores the terminal and ends with status 255.
[[noreturn]] void outOfMemory();

// Routes every failed allocation (the standard library's too) to outOfMemory.
void installOutOfMemoryHandler();

}  // namespace arvelt

#endif  // ARVELT_APP_OUT_OF_MEMORY_H_
