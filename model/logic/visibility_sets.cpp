/*
 * Reads a block of visibility masks and finds the one for a camera view. Parse empties the
 * members, builds the new contents in locals and moves them in once the whole block has passed, so
 * a refused block leaves no sets. All masks have the same size, and within each a placement's bits
 * start at its entry in placementOffset_. Find returns a pointer into masks_, which the next Parse
 * or Clear invalidates.
 */
#include "model/logic/visibility_sets.h"

#include <cmath>

#include "formats/byte_reader.h"
#include "formats/emp_format.h"

namespace skv {

void VisibilitySets::Clear() {
  objectCounts_.clear();
  placementOffset_.clear();
  maskBytes_ = 0;
  stretchLength_ = 0.0f;
  sets_.clear();
  masks_.clear();
}

bool VisibilitySets::Parse(const void* data, std::size_t size) {
  Clear();
  ByteReader r(data, size);
  if (r.U32() != kEvsMagic || r.U32() != kEvsVersion) return false;
  const std::uint32_t placements = r.U32();
  // The count is bounded before the vectors are sized, so a damaged header can't ask for a huge
  // allocation.
  if (!r.ok() || placements > static_cast<std::uint32_t>(kMaxMapPlacements) || !r.Fits(placements, 2)) return false;
  std::vector<std::uint16_t> counts(placements);
  std::vector<std::size_t> offsets(placements);
  std::size_t maskBytes = 0;
  for (std::uint32_t i = 0; i < placements; ++i) {
    counts[i] = r.U16();
    if (counts[i] > kMaxTileObjects) return false;
    offsets[i] = maskBytes;
    // Each placement starts on a fresh byte: counts 3 and 9 get offsets 0 and 1 in a 3-byte mask.
    maskBytes += TileMaskBytes(counts[i]);
  }
  const float stretch = r.F32();
  const std::uint32_t setCount = r.U32();
  // Written as a negation so that NaN fails too; Find divides by this length.
  if (!r.ok() || !(stretch > 0.0f) || setCount > static_cast<std::uint32_t>(kMaxVisibilitySets) ||
      !r.Fits(setCount, kEvsSetHeaderBytes + maskBytes))
    return false;
  std::vector<VisibilitySet> sets(setCount);
  std::vector<std::uint8_t> masks(setCount * maskBytes);
  for (std::uint32_t s = 0; s < setCount; ++s) {
    VisibilitySet& set = sets[s];
    const std::uint8_t view = r.U8();
    if (view >= kVisibilityViewCount) return false;
    set.view = static_cast<VisibilityView>(view);
    set.index = r.U16();
    set.segment = r.U16();
    set.stretch = r.U16();
    set.maskOffset = s * maskBytes;
    for (std::size_t b = 0; b < maskBytes; ++b) masks[set.maskOffset + b] = r.U8();
  }
  if (!r.ok() || r.remaining() != 0) return false;
  objectCounts_ = std::move(counts);
  placementOffset_ = std::move(offsets);
  maskBytes_ = maskBytes;
  stretchLength_ = stretch;
  sets_ = std::move(sets);
  masks_ = std::move(masks);
  return true;
}

bool VisibilitySets::Matches(const std::uint16_t* objectCounts, std::size_t placements) const {
  if (placements != objectCounts_.size()) return false;
  for (std::size_t i = 0; i < placements; ++i)
    if (objectCounts[i] != objectCounts_[i]) return false;
  return true;
}

const std::uint8_t* VisibilitySets::Find(VisibilityView view, int index, int segment, float distance) const {
  int stretch = 0;
  if (view == VisibilityView::TrackStretch) {
    // Negative distances and NaN both count as the start of the segment.
    if (!(distance >= 0.0f)) distance = 0.0f;
    const float s = std::floor(distance / stretchLength_);
    // Capped to the 16-bit range of the stored stretch, which also keeps the cast defined for huge
    // values.
    stretch = s < 65535.0f ? static_cast<int>(s) : 65535;
  }
  for (const VisibilitySet& set : sets_)
    if (set.view == view && set.index == index && set.segment == segment && set.stretch == stretch) return Mask(set);
  return nullptr;
}

}  // namespace skv
