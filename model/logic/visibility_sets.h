// VisibilitySets: the map's precomputed visibility sets (formats/evs_format.h). For the camera's
// current view (an opening view, a stretch of a flown track, the close-ups) it hands out the tile
// mask of the objects that can be seen from there; what has no set is drawn whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/evs_format.h"

namespace skv {

struct VisibilitySet {
  VisibilityView view = VisibilityView::Opening;
  std::uint16_t index = 0, segment = 0, stretch = 0;
  std::size_t maskOffset = 0;  // into masks
};

class VisibilitySets {
 public:
  // Reads and checks the whole file (magic, version, counts against the block, views, nothing past
  // the end); false leaves the sets empty.
  bool Parse(const void* data, std::size_t size);
  // True when the file's placements have exactly these object counts (the map it was made for).
  bool Matches(const std::uint16_t* objectCounts, std::size_t placements) const;
  void Clear();

  bool Empty() const { return sets_.empty(); }
  float StretchLength() const { return stretchLength_; }
  const std::vector<std::uint16_t>& ObjectCounts() const { return objectCounts_; }
  const std::vector<VisibilitySet>& Sets() const { return sets_; }

  // The tile mask for a view; `distance` is how far along the segment a track's camera is. Null
  // when there is no set for it.
  const std::uint8_t* Find(VisibilityView view, int index, int segment = 0, float distance = 0.0f) const;
  const std::uint8_t* Mask(const VisibilitySet& set) const { return masks_.data() + set.maskOffset; }
  // A placement's bits within a mask.
  const std::uint8_t* PlacementBits(const std::uint8_t* mask, int placement) const {
    return mask + placementOffset_[static_cast<std::size_t>(placement)];
  }
  std::size_t MaskBytes() const { return maskBytes_; }

 private:
  std::vector<std::uint16_t> objectCounts_;
  std::vector<std::size_t> placementOffset_;
  std::size_t maskBytes_ = 0;
  float stretchLength_ = 0.0f;
  std::vector<VisibilitySet> sets_;
  std::vector<std::uint8_t> masks_;
};

inline bool TileBit(const std::uint8_t* bits, int object) { return (bits[object >> 3] >> (object & 7)) & 1; }

}  // namespace skv
