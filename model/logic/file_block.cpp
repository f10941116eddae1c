/*
 * Loads a file in one go by seeking to its end for the length, then reading it all into a malloc
 * block the caller frees.
 */
#include "model/logic/file_block.h"

#include <cstdio>
#include <cstdlib>

namespace skv {

bool ReadFileBlock(const char* path, void** data, std::size_t* size) {
  *data = nullptr;
  *size = 0;
  if (!path) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(f) : -1;
  // ftell reports failure as -1, which must not reach the size conversion.
  ok = ok && length >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  // One spare byte so that an empty file still yields a valid block.
  void* buffer = ok ? std::malloc(static_cast<std::size_t>(length) + 1) : nullptr;
  // A short read counts as failure.
  if (buffer && std::fread(buffer, 1, static_cast<std::size_t>(length), f) != static_cast<std::size_t>(length)) {
    std::free(buffer);
    buffer = nullptr;
  }
  std::fclose(f);
  if (!buffer) return false;
  *data = buffer;
  *size = static_cast<std::size_t>(length);
  return true;
}

}  // namespace skv
