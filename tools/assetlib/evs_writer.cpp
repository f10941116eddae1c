// Visibility-set writer: the placements' object counts, the stretch length, then each set's view
// and its tile mask.
#include <string>

#include "formats/emp_format.h"
#include "tools/assetlib/asset_writers.h"
#include "tools/assetlib/byte_writer.h"
#include "tools/assetlib/writer_checks.h"

namespace skv {

bool WriteEvs(const EvsFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error) {
  out.clear();
  WriterErrors err(error);
  if (desc.objectCounts.size() > static_cast<std::size_t>(kMaxMapPlacements))
    return err.Fail("more than 200 placements");
  for (std::uint16_t count : desc.objectCounts)
    if (count > kMaxTileObjects) return err.Fail("a placement with more than 1024 objects");
  // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, whereas a test
  // for <= 0 would let it through.
  if (!(desc.stretchLength > 0.0f)) return err.Fail("the stretch length is not positive");
  if (desc.sets.size() > static_cast<std::size_t>(kMaxVisibilitySets)) return err.Fail("more than 4096 sets");
  for (std::size_t s = 0; s < desc.sets.size(); ++s) {
    const EvsSetDesc& set = desc.sets[s];
    if (static_cast<std::uint8_t>(set.view) >= kVisibilityViewCount)
      return err.Fail("set " + std::to_string(s) + ": unknown view");
    // The outer sizes are compared first, which keeps objectCounts[p] in range in the loop below;
    // the loop stops at the first placement whose flags differ in number.
    bool sized = set.visible.size() == desc.objectCounts.size();
    for (std::size_t p = 0; sized && p < set.visible.size(); ++p) sized = set.visible[p].size() == desc.objectCounts[p];
    if (!sized) return err.Fail("set " + std::to_string(s) + ": its flags do not match the object counts");
  }
  ByteWriter w(out);
  w.U32(kEvsMagic);
  w.U32(kEvsVersion);
  w.U32(static_cast<std::uint32_t>(desc.objectCounts.size()));
  // The counts are written once, ahead of all sets. The masks below carry no lengths, so a reader
  // needs these to work out how many bytes each one takes.
  for (std::uint16_t count : desc.objectCounts) w.U16(count);
  w.F32(desc.stretchLength);
  w.U32(static_cast<std::uint32_t>(desc.sets.size()));
  for (const EvsSetDesc& set : desc.sets) {
    w.U8(static_cast<std::uint8_t>(set.view));
    w.U16(set.index);
    w.U16(set.segment);
    w.U16(set.stretch);
    for (const std::vector<bool>& objects : set.visible) {
      // Each placement gets a mask of its own, so its first object starts on a fresh byte whatever
      // the previous placement held.
      std::vector<std::uint8_t> bits(TileMaskBytes(objects.size()), 0);
      // The lowest bit comes first: object 10 sets bit 2 of byte 1, which is 0x04. Bits past the
      // last object stay 0.
      for (std::size_t o = 0; o < objects.size(); ++o)
        if (objects[o]) bits[o / 8] = static_cast<std::uint8_t>(bits[o / 8] | (1u << (o % 8)));
      w.Bytes(bits.data(), bits.size());
    }
  }
  return true;
}

}  // namespace skv
