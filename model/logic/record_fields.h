// Fields every asset format reads the same way: three floats as a vector, and a name copied into
// a fixed character field (cut to fit, always terminated).
#pragma once
#include <cstddef>
#include <cstring>

#include "formats/byte_reader.h"
#include "platform/d3dx8.h"

namespace skv {

inline D3DXVECTOR3 ReadVec3(ByteReader& r) {
  D3DXVECTOR3 v;
  v.x = r.F32();
  v.y = r.F32();
  v.z = r.F32();
  return v;
}

template <std::size_t N>
void CopyName(char (&field)[N], const char* src) {
  static_assert(N > 0);
  std::strncpy(field, src, N - 1);
  field[N - 1] = 0;
}

}  // namespace skv
