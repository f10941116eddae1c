// Start-up and frame timings of one run, printed at the end when --timing asks for them (the
// benchmark script reads these lines). Windows build.
#pragma once
#include <cstdint>
#include <cstdio>

#include "report/reporter.h"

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

  // Set-up phases, from device creation to the first scene frame: the device's thread names the
  // phase it is in (nested phases pause the outer one) and each phase adds up its wall time and
  // the thread's CPU time; time in no phase counts as "other". The first frame (FrameMove, Render
  // and Present) is a phase of its own.
  void BeginPhase(const char* name);
  void EndPhase();
  // The phase marks as a Reporter lends them to the libraries.
  PhaseFunction PhaseMarks();
  void Report(std::FILE* out) const;

  static constexpr int kMaxPhases = 24;
  static constexpr int kMaxPhaseDepth = 8;

 private:
  struct PhaseTotal {
    const char* name = nullptr;
    double wallMs = 0.0;
    double cpuMs = 0.0;  // of the device's thread
    int spans = 0;
  };
  int PhaseIndex(const char* name);
  // Charges the time since the last mark to the innermost open phase.
  void ChargeOpenPhase();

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
  // All threads' CPU time at device creation and at the first presents.
  double deviceCpuMs_ = -1.0;
  double firstPresentCpuMs_ = -1.0;
  double firstFrameCpuMs_ = -1.0;
  bool phasesOpen_ = false;  // from device creation to the first scene frame
  PhaseTotal phases_[kMaxPhases];
  int phaseCount_ = 0;
  int phaseStack_[kMaxPhaseDepth] = {};
  int phaseDepth_ = 0;  // may exceed kMaxPhaseDepth: the deeper phases count in the deepest kept
  std::int64_t phaseMark_ = 0;
  double phaseMarkCpuMs_ = 0.0;
  std::uint64_t lostPasses_ = 0;
  std::uint64_t resets_ = 0;
};

}  // namespace skv
