// MD5 of a byte block as lower-case hex, for checking extracted test data against known digests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace skv {

std::string Md5Hex(const void* data, std::size_t size);

}  // namespace skv
