// libFuzzer target: visibility-set files through the parser, then every set looked up by its own
// view and each of its placements' bits read to the end of its objects.
#include <cstddef>
#include <cstdint>

#include "model/logic/visibility_sets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skv::VisibilitySets sets;
  if (!sets.Parse(data, size)) {
    if (!sets.Empty()) __builtin_trap();
    return 0;
  }
  const std::size_t placements = sets.ObjectCounts().size();
  unsigned sum = 0;
  for (const skv::VisibilitySet& set : sets.Sets()) {
    const float distance = (static_cast<float>(set.stretch) + 0.5f) * sets.StretchLength();
    const std::uint8_t* found = sets.Find(set.view, set.index, set.segment, distance);
    const std::uint8_t* mask = found ? found : sets.Mask(set);
    for (std::size_t p = 0; p < placements; ++p)
      for (int o = 0; o < sets.ObjectCounts()[p]; ++o)
        sum += skv::TileBit(sets.PlacementBits(mask, static_cast<int>(p)), o);
  }
  return static_cast<int>(sum & 0);
}
