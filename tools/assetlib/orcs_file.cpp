// Orcs.dat: eight kind blocks of 1984 bytes, no header.
#include <cstdio>

#include "formats/byte_reader.h"
#include "tools/assetlib/asset_writers.h"
#include "tools/assetlib/byte_writer.h"

namespace {

void WriteFit(ByteWriter& w, const EquipmentFitDesc& fit) {
  w.Floats(fit.matrix.data(), 16);
  w.Floats(fit.offset.data(), 3);
}

void ReadFit(ByteReader& r, EquipmentFitDesc& fit) {
  r.Floats(fit.matrix.data(), 16);
  r.Floats(fit.offset.data(), 3);
}

}  // namespace

bool WriteOrcs(const OrcsFileDesc& desc, std::vector<std::uint8_t>& out, std::string*) {
  out.clear();
  out.reserve(kOrcsFileSize);
  ByteWriter w(out);
  for (const OrcKindFitDesc& kind : desc.kinds) {
    w.U32(kind.weaponBone);
    for (const EquipmentFitDesc& fit : kind.weapons) WriteFit(w, fit);
    w.U32(kind.shieldBone);
    for (const EquipmentFitDesc& fit : kind.shields) WriteFit(w, fit);
  }
  return out.size() == kOrcsFileSize;
}

bool ReadOrcs(const void* data, std::size_t size, OrcsFileDesc& out) {
  if (size != kOrcsFileSize) return false;
  ByteReader r(data, size);
  for (OrcKindFitDesc& kind : out.kinds) {
    kind.weaponBone = r.U32();
    for (EquipmentFitDesc& fit : kind.weapons) ReadFit(r, fit);
    kind.shieldBone = r.U32();
    for (EquipmentFitDesc& fit : kind.shields) ReadFit(r, fit);
  }
  return r.ok() && r.remaining() == 0;
}

bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}
