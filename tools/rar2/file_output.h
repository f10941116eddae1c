// Writing a whole file so that it is either complete or not there at all: the bytes go to a
// temporary name beside it, every write, the flush and the close are checked, and only then is
// the file renamed to its name (replacing an older one). On failure the temporary file is
// removed and an older file of that name is left as it was.
#pragma once
#include <cstddef>
#include <string>

namespace skv {

// A path naming something other than a regular file or nothing (a device such as /dev/null or
// /dev/full) cannot be replaced: it is written in place, with the same checks.
// Returns false with `error` saying what failed ("cannot write out.rar: No space left on device").
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace skv
