// Reads a RAR archive with libunarr, the independent reader in Debian's libunarr-dev: our
// packer's archives are checked against it, and the archive benchmark measures it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace skv {

struct UnarrEntry {
  std::string name;  // as libunarr reports it ("/" as separator)
  std::vector<std::uint8_t> data;
};

// Every file entry in archive order (libunarr skips directories); false with `error` set when
// libunarr stops before the end (it checks each entry's CRC-32 itself).
bool ReadWithUnarr(const std::vector<std::uint8_t>& archive, std::vector<UnarrEntry>& entries, std::string& error);

}  // namespace skv
