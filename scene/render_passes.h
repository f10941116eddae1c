// The passes of one frame, named so that whoever measures the frame can tell them apart: a
// device that asks the GPU for counts around each pass, or a benchmark that leaves passes out one
// at a time and compares the rasteriser's counters.
//
// The scene brackets every pass with Begin/End on its RenderPasses. An observer, when one is set,
// hears each pass begin and end (the saver itself sets none). The skip mask is a diagnostic
// switch: a skipped pass changes no device state that later passes rely on, it only draws nothing.
#pragma once
#include <cstdint>

namespace skv {

enum class RenderPass : int {
  Sky,
  Scenery,
  Gates,
  Army,
  Shadow,  // the army's silhouettes into the mask, and the mask laid over the road
  LightShafts,
  Fires,
  Particles,
  Capture,    // the world drawn again into the cross-fade picture when the view cuts
  CrossFade,  // the captured picture blended over the new view
  Overlay,    // clock and frame rate, drawn by the host
  Count
};

inline constexpr int kRenderPassCount = static_cast<int>(RenderPass::Count);

// The pass's name in lower case with dashes ("light-shafts"), as the benchmark prints it.
const char* RenderPassName(RenderPass pass);

// Reads a comma-separated list of pass names into a mask of bits (1 << pass). False, with the
// mask untouched, when a name is unknown or the list is empty.
bool ParseRenderPassList(const char* text, std::uint32_t& mask);

class RenderPassObserver {
 public:
  virtual ~RenderPassObserver() = default;
  virtual void BeginPass(RenderPass pass) = 0;
  virtual void EndPass(RenderPass pass) = 0;
};

class RenderPasses {
 public:
  RenderPassObserver* observer = nullptr;
  std::uint32_t skipped = 0;  // bit (1 << pass) set: the pass draws nothing

  bool Skipped(RenderPass pass) const { return (skipped >> static_cast<int>(pass)) & 1u; }

  // Starts a pass; false when it is skipped (then End is not called). A pass begun inside another
  // (the world drawn again for the capture) is counted as part of the outer one: the observer
  // hears only the outermost pass.
  bool Begin(RenderPass pass);
  void End(RenderPass pass);

 private:
  int depth_ = 0;
};

}  // namespace skv
