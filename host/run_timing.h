// Start-up and frame timings of one run, printed at the end when --timing asks for them (the
// benchmark script reads these lines). Windows build.
#pragma once
#include <cstdint>
#include <cstdio>

namespace skv {

class RunTiming {
 public:
  // Once the device exists (before the loading screen and the scene's set-up).
  void MarkDeviceCreated();
  // Every Present; the first one ends the start-up time.
  void MarkPresent(bool inFrameLoop);
  // Around FrameMove + Render (Present included) of one frame, with the moments between its
  // phases: FrameMove done, Present called.
  void BeginFrame();
  void MarkFrameMoved();
  void MarkPresentCall();
  void EndFrame();
  // Loop passes that found the device lost, and resets after a loss.
  void CountLostPass() { ++lostPasses_; }
  void CountReset() { ++resets_; }
  void Report(std::FILE* out) const;

 private:
  double deviceCreatedMs_ = -1.0;  // from process creation
  double firstPresentMs_ = -1.0;
  double firstFrameMs_ = -1.0;
  std::int64_t frameStart_ = 0;
  std::int64_t previousFrameStart_ = 0;
  std::uint64_t frames_ = 0;
  std::int64_t frameMoved_ = 0;
  std::int64_t presentCall_ = 0;
  double moveMsTotal_ = 0.0;
  double renderMsTotal_ = 0.0;
  double presentMsTotal_ = 0.0;
  std::uint64_t phasedFrames_ = 0;
  double workMsTotal_ = 0.0;
  double workMsMax_ = 0.0;
  double intervalMsTotal_ = 0.0;
  std::uint64_t intervals_ = 0;
  // CPU time of every thread of the process (the software rasteriser's included) from the first
  // frame's start to the last one's end: on a machine shared with other work a steadier measure of
  // what a frame costs than its wall time.
  double loopCpuStartMs_ = 0.0;
  double loopCpuMs_ = 0.0;
  std::uint64_t lostPasses_ = 0;
  std::uint64_t resets_ = 0;
};

}  // namespace skv
