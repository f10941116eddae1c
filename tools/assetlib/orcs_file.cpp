// Orcs.dat (formats/orcs_format.h): eight kind blocks of 1984 bytes, no header.
#include <cstdio>

#include "tools/assetlib/asset_writers.h"
#include "tools/assetlib/byte_writer.h"

namespace skv {

namespace {

// Takes 76 bytes, 19 floats. A kind with 14 weapons and 12 shields comes to 4 + 1064 + 4 + 912 =
// 1984.
void WriteFit(ByteWriter& w, const EquipmentFitDesc& fit) {
  w.Floats(fit.matrix.data(), 16);
  w.Floats(fit.offset.data(), 3);
}

}  // namespace

// The description consists of fixed arrays, so there are no counts to check and no message to
// give.
bool WriteOrcs(const OrcsFileDesc& desc, std::vector<std::uint8_t>& out, std::string*) {
  out.clear();
  out.reserve(kOrcsFileBytes);
  ByteWriter w(out);
  for (const OrcKindFitDesc& kind : desc.kinds) {
    w.U32(kind.weaponBone);
    for (const EquipmentFitDesc& fit : kind.weapons) WriteFit(w, fit);
    w.U32(kind.shieldBone);
    for (const EquipmentFitDesc& fit : kind.shields) WriteFit(w, fit);
  }
  return out.size() == kOrcsFileBytes;
}

bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && written;
}

}  // namespace skv
