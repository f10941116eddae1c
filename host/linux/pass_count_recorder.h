// What the GPU counted over a recording, per frame and per drawing pass: fragments per screen pixel
// and primitives, for the frame-cost benchmark (--pass-counts). It hears the scene's passes begin
// and end and charges the GPU's counters to the pass being drawn; whatever is drawn outside every
// pass (the present's copy to the window, say) goes to an account of its own, so the accounts of a
// frame add up to the whole frame.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gl/gl_pass_counters.h"
#include "scene/render_passes.h"

namespace skv {

class PassCountRecorder final : public RenderPassObserver {
 public:
  // The account for what is drawn outside every pass.
  static constexpr int kOutside = kRenderPassCount;
  static constexpr int kAccounts = kRenderPassCount + 1;

  // `counters` has kAccounts accounts; `screenPixels` (the back buffer's) scales the fragments.
  PassCountRecorder(std::unique_ptr<gl::PassCounters> counters, std::uint64_t screenPixels);

  void BeginPass(RenderPass pass) override;
  void EndPass(RenderPass pass) override;

  // Around one whole frame, its present included.
  void BeginFrame();
  void EndFrame();

  // One line per frame ("frame_counts N fragments primitives"), then the means and the worst frame
  // in total and the mean of every account ("pass NAME fragments-per-pixel primitives").
  void Report(std::FILE* out) const;

 private:
  std::unique_ptr<gl::PassCounters> counters_;
  double screenPixels_;
  std::array<gl::GpuCounts, kAccounts> sums_{};
  std::array<gl::GpuCounts, kAccounts> frame_{};
  struct FrameTotal {
    std::uint64_t fragments;
    std::uint64_t primitives;
  };
  std::vector<FrameTotal> frames_;
};

}  // namespace skv
