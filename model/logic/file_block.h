// Whole-file reads for the loaders' "no block given, read the path" case.
#pragma once
#include <cstddef>

namespace skv {

// Reads the whole file into a new malloc block (released with free). False when it cannot be
// opened or read; *data is then null.
bool ReadFileBlock(const char* path, void** data, std::size_t* size);

}  // namespace skv
