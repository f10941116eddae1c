// Start-up and frame timings of one run, printed at the end when --timing asks for them (the
// benchmark script reads these lines). Windows build.
#pragma once
#include <cstdint>
#include <cstdio>

class RunTiming {
 public:
  // Every Present; the first one ends the start-up time.
  void MarkPresent(bool inFrameLoop);
  // Around FrameMove + Render (Present included) of one frame.
  void BeginFrame();
  void EndFrame();
  // Loop passes that found the device lost, and resets after a loss.
  void CountLostPass() { ++lostPasses_; }
  void CountReset() { ++resets_; }
  void Report(std::FILE* out) const;

 private:
  double firstPresentMs_ = -1.0;  // from process creation
  double firstFrameMs_ = -1.0;
  std::int64_t frameStart_ = 0;
  std::int64_t previousFrameStart_ = 0;
  std::uint64_t frames_ = 0;
  double workMsTotal_ = 0.0;
  double workMsMax_ = 0.0;
  double intervalMsTotal_ = 0.0;
  std::uint64_t intervals_ = 0;
  std::uint64_t lostPasses_ = 0;
  std::uint64_t resets_ = 0;
};
