// The process's own memory figures, as the kernel keeps them.
#pragma once
#include <cstdint>

namespace skv {

// The peak resident set size in kB (VmHWM of /proc/self/status); -1 where it cannot be read.
std::int64_t PeakResidentKb();
// The resident set size now in kB (VmRSS); -1 where it cannot be read.
std::int64_t ResidentKb();

// Gives the pages of freed heap memory back to the system. The C library keeps them otherwise:
// what the set-up frees in the middle of the heap, and in the arenas of the threads that decoded
// images, which the frame loop never allocates from again.
void ReturnFreedHeapPages();

}  // namespace skv
