// ESA writer: header and one key block per bone.
#include "tools/assetlib/asset_writers.h"
#include "tools/assetlib/byte_writer.h"
#include "tools/assetlib/writer_checks.h"

namespace skv {

bool WriteEsa(const EsaFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error) {
  out.clear();
  WriterErrors err(error);
  if (desc.clipLength <= 0) return err.Fail("clip length must be positive");
  if (desc.keyInterval <= 0) return err.Fail("key interval must be positive");
  for (std::size_t b = 0; b < desc.bones.size(); ++b) {
    // Both lists are required, so a bone that never moves still needs one position key and one
    // rotation key.
    if (desc.bones[b].positionKeys.empty() || desc.bones[b].rotationKeys.empty())
      return err.Fail("bone " + std::to_string(b) + " needs at least one key of each kind");
  }
  ByteWriter w(out);
  w.Bytes(kEsaMagic, sizeof kEsaMagic);
  w.U16(kEsaVersion);
  w.I32(desc.clipLength);
  w.I32(desc.keyInterval);
  // The number of bones is not written. A reader has to take it from the mesh, so a missing or
  // extra block would shift or leave over data without any count to show it.
  for (const EsaBoneKeysDesc& bone : desc.bones) {
    w.U32(static_cast<std::uint32_t>(bone.positionKeys.size()));
    for (const EsaPositionKeyDesc& k : bone.positionKeys) {
      w.I32(k.time);
      w.Floats(k.position.data(), 3);
    }
    w.U32(static_cast<std::uint32_t>(bone.rotationKeys.size()));
    // A rotation key takes 20 bytes and a position key 16, so the two lists cannot be walked with
    // one stride.
    for (const EsaRotationKeyDesc& k : bone.rotationKeys) {
      w.I32(k.time);
      w.Floats(k.rotation.data(), 4);
    }
  }
  return true;
}

}  // namespace skv
