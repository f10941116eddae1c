/*
 * Charges the GPU's counts to the drawing passes and sums them up for a report. A frame starts on
 * the outside account, each pass switches to its own account and back, and EndFrame collects the
 * result. Collected frames add one total to frames_ and their shares to sums_, from which Report
 * prints its means.
 */
#include "host/linux/pass_count_recorder.h"

#include <algorithm>

namespace skv {

// At least one pixel is assumed, so the per-pixel figures cannot divide by zero.
PassCountRecorder::PassCountRecorder(std::unique_ptr<gl::PassCounters> counters, std::uint64_t screenPixels)
    : counters_(std::move(counters)), screenPixels_(static_cast<double>(std::max<std::uint64_t>(screenPixels, 1))) {}

void PassCountRecorder::BeginPass(RenderPass pass) { counters_->ChargeTo(static_cast<int>(pass)); }

// The charge returns to the outside account, not to an earlier pass, so passes must not be nested.
void PassCountRecorder::EndPass(RenderPass) { counters_->ChargeTo(kOutside); }

void PassCountRecorder::BeginFrame() {
  frame_ = {};
  counters_->ChargeTo(kOutside);
}

void PassCountRecorder::EndFrame() {
  // A frame whose counts cannot be collected adds nothing, so the means cover collected frames
  // only.
  if (!counters_->Collect(frame_)) return;
  FrameTotal total{0, 0};
  for (int i = 0; i < kAccounts; ++i) {
    total.fragments += frame_[i].fragments;
    total.primitives += frame_[i].primitives;
    sums_[i].fragments += frame_[i].fragments;
    sums_[i].primitives += frame_[i].primitives;
  }
  frames_.push_back(total);
}

void PassCountRecorder::Report(std::FILE* out) const {
  const char* kind =
      counters_->fragmentCount() == gl::FragmentCount::ShaderInvocations ? "shader-invocations" : "samples-passed";
  std::fprintf(out, "pass_counts_fragments %s\n", kind);
  for (std::size_t i = 0; i < frames_.size(); ++i)
    std::fprintf(out, "frame_counts %zu %llu %llu\n", i + 1, static_cast<unsigned long long>(frames_[i].fragments),
                 static_cast<unsigned long long>(frames_[i].primitives));
  std::fprintf(out, "counted_frames %zu\n", frames_.size());
  // The means below divide by the number of frames, so an empty run stops here.
  if (frames_.empty()) return;
  const double n = static_cast<double>(frames_.size());
  double fragments = 0, primitives = 0, worstFragments = 0, worstPrimitives = 0;
  for (const FrameTotal& f : frames_) {
    fragments += static_cast<double>(f.fragments);
    primitives += static_cast<double>(f.primitives);
    worstFragments = std::max(worstFragments, static_cast<double>(f.fragments));
    worstPrimitives = std::max(worstPrimitives, static_cast<double>(f.primitives));
  }
  // On 1024x768, which is 786432 pixels, two frames of 1000000 and 3000000 fragments give a mean
  // of 2.543 and a worst of 3.815.
  std::fprintf(out, "fragments_per_pixel_mean %.3f\n", fragments / n / screenPixels_);
  std::fprintf(out, "fragments_per_pixel_worst %.3f\n", worstFragments / screenPixels_);
  std::fprintf(out, "primitives_mean %.0f\n", primitives / n);
  std::fprintf(out, "primitives_worst %.0f\n", worstPrimitives);
  for (int i = 0; i < kAccounts; ++i) {
    const char* name = i == kOutside ? "outside-passes" : RenderPassName(static_cast<RenderPass>(i));
    std::fprintf(out, "pass %s %.3f %.0f\n", name, static_cast<double>(sums_[i].fragments) / n / screenPixels_,
                 static_cast<double>(sums_[i].primitives) / n);
  }
  std::fflush(out);
}

}  // namespace skv
