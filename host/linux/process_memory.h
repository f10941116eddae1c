// The process's own memory figures, as the kernel keeps them.
#pragma once
#include <cstdint>

namespace skv {

// The peak resident set size in kB (VmHWM of /proc/self/status); -1 where it cannot be read.
std::int64_t PeakResidentKb();

}  // namespace skv
