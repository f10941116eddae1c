#include "formats/orcs_format.h"

#include <cmath>

#include "formats/byte_reader.h"

namespace skv {

namespace {

// False when a value is not finite: a fit that places equipment at NaN is no fit.
bool ReadFit(ByteReader& r, EquipmentFit& fit) {
  bool finite = true;
  for (float& m : fit.matrix) finite &= std::isfinite(m = r.F32());
  for (float& o : fit.offset) finite &= std::isfinite(o = r.F32());
  return finite;
}

}  // namespace

bool ReadOrcsFile(const void* data, std::size_t size, OrcsFile& out) {
  if (data == nullptr || size < kOrcsFileBytes) return false;
  ByteReader r(data, kOrcsFileBytes);
  OrcsFile read;
  bool finite = true;
  for (OrcKindFits& kind : read.kinds) {
    kind.weaponBone = r.U32();
    for (EquipmentFit& fit : kind.weapons) finite &= ReadFit(r, fit);
    kind.shieldBone = r.U32();
    for (EquipmentFit& fit : kind.shields) finite &= ReadFit(r, fit);
  }
  if (!r.ok() || !finite) return false;
  out = read;
  return true;
}

}  // namespace skv
