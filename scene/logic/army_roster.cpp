/*
 * Fills the equipment-fit table from a block in memory or, when the block is null, from a file
 * read whole into a local buffer. Parsing goes to a temporary, so a failed read never touches the
 * caller's roster.
 */
#include "scene/logic/army_roster.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace skv {

namespace {

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes) {
  if (path == nullptr) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::uint8_t chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return true;
}

}  // namespace

bool LoadArmyRoster(ArmyRoster& roster, const char* path, const std::uint8_t* block, std::size_t size) {
  std::vector<std::uint8_t> file;
  if (block == nullptr) {
    if (!ReadFile(path, file)) return false;
    // The buffer has to outlive the parse, because the block now points into it.
    block = file.data();
    size = file.size();
  }
  OrcsFile read;
  if (!ReadOrcsFile(block, size, read)) return false;
  std::copy(std::begin(read.kinds), std::end(read.kinds), std::begin(roster.kinds));
  return true;
}

}  // namespace skv
