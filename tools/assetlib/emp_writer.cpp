// Scene map writer: mesh names, then the 133-byte placements.
#include "tools/assetlib/asset_writers.h"
#include "tools/assetlib/byte_writer.h"
#include "tools/assetlib/writer_checks.h"

namespace skv {

namespace {
// The format's limits (formats/emp_format.h, formats/evd_format.h) as sizes.
constexpr std::size_t kMaxMeshes = kMaxMapMeshes;
constexpr std::size_t kMaxPlacements = kMaxMapPlacements;
constexpr std::size_t kMaxMeshName = kMapNameField - 1;  // kept in a field with its zero
constexpr std::int32_t kMaxTracks = kMaxCameraTracks;
}  // namespace

// Checks the whole description before the first byte is written, so that a bad last placement does
// not leave the earlier ones in the vector.
bool WriteEmp(const EmpFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error) {
  out.clear();
  WriterErrors err(error);
  if (desc.meshes.size() > kMaxMeshes) return err.Fail("more than 50 meshes");
  if (desc.placements.size() > kMaxPlacements) return err.Fail("more than 200 placements");
  for (const EmpMeshDesc& m : desc.meshes)
    if (m.emdName.size() > kMaxMeshName || m.esaName.size() > kMaxMeshName)
      return err.Fail("mesh file name longer than 99 bytes: " + m.emdName + " / " + m.esaName);
  for (std::size_t i = 0; i < desc.placements.size(); ++i) {
    const EmpPlacementDesc& p = desc.placements[i];
    // The number is a position in the mesh list above, so a map without meshes can hold no
    // placements.
    if (p.mesh < 0 || static_cast<std::size_t>(p.mesh) >= desc.meshes.size())
      return err.Fail("placement " + std::to_string(i) + " names mesh " + std::to_string(p.mesh));
    // Tests the format's range only. The tracks are in another file, so whether the named one
    // exists there is not known here.
    if (p.track < -1 || p.track >= kMaxTracks)
      return err.Fail("placement " + std::to_string(i) + " names track " + std::to_string(p.track));
    // The start segment matters only on a track; a placement that stands still may carry any
    // value.
    if (p.track >= 0 && p.startSegment < 0)
      return err.Fail("placement " + std::to_string(i) + " has a negative start segment");
  }
  ByteWriter w(out);
  w.U32(static_cast<std::uint32_t>(desc.meshes.size()));
  for (const EmpMeshDesc& m : desc.meshes) {
    w.ZString(m.emdName);
    w.ZString(m.esaName);
  }
  w.U32(static_cast<std::uint32_t>(desc.placements.size()));
  // The fields add up to 133 bytes: 100 up to and including keepHeight, 24 more up to
  // startSegment, then 1 for hidden and 8 for kind and mesh.
  for (const EmpPlacementDesc& p : desc.placements) {
    w.Floats(p.position.data(), 3);
    w.F32(p.height);
    w.Floats(p.orientation.data(), 16);
    w.F32(p.fogStart);
    w.F32(p.fogEnd);
    w.F32(p.maxDepth);
    w.F32(p.reserved);
    w.I32(p.keepHeight);
    w.F32(p.animSpeed);
    w.Floats(p.trackOffset.data(), 3);
    w.I32(p.track);
    w.I32(p.startSegment);
    // A single byte without padding, which puts kind at offset 125 and mesh at 129. Copying a
    // whole struct would normally add padding here.
    w.U8(p.hidden);
    w.I32(p.kind);
    w.I32(p.mesh);
  }
  return true;
}

}  // namespace skv
