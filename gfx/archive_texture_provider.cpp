/*
 * Turns an archive entry into a texture-table slot: the extracted bytes live in a temporary buffer
 * that the table loads from and that is freed straight afterwards.
 */
#include "gfx/archive_texture_provider.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/texture_table.h"

TextureRef ArchiveTextureProvider::LoadArchiveTexture(const char* folder, const char* fileName) {
  const std::string entry = std::string(folder ? folder : "") + (fileName ? fileName : "");
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!ExtractArchiveEntry(&data, &size, entry.c_str(), &archive_, nullptr)) {
    // A failed extraction still hands back the file name, cut to fit the array.
    TextureRef missing;
    const std::size_t length = fileName ? std::min(std::strlen(fileName), sizeof missing.name - 1) : 0;
    if (length) std::memcpy(missing.name, fileName, length);
    return missing;
  }
  const TextureRef ref = table_.LoadFromMemory(data, size, fileName, folder, true);
  std::free(data);
  return ref;
}

void ArchiveTextureProvider::SetTexture(DWORD stage, const TextureRef& ref) { table_.SetTexture(stage, ref); }
