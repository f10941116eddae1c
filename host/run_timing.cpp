/*
 * Measures one run from process start to its last frame and prints the totals as plain text lines.
 * Platform helpers supply wall and CPU clocks, and the methods keep raw counter readings and turn
 * their differences into milliseconds. MarkDeviceCreated opens the set-up accounting, BeginPhase
 * and EndPhase then share the elapsed time out over a small table, and the first present inside
 * the frame loop closes it. Each frame is expected to run BeginFrame, MarkFrameMoved,
 * MarkPresentCall and EndFrame in that order, since each figure is the distance between two of
 * those marks.
 */
#include "host/run_timing.h"

#include <algorithm>
#include <cstring>

#include "platform/win32.h"

#if !defined(_WIN32)
#include <chrono>
#include <ctime>
#endif

namespace skv {

namespace {

#if defined(_WIN32)
// Process creation time is a wall-clock FILETIME, so "now" must come from the system time and not
// from the performance counter. A FILETIME comes in two 32-bit halves, joined here before
// subtracting: a difference of 25,000,000 ticks gives 2500 ms.
double MsSinceProcessStart() {
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
  GetSystemTimePreciseAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;  // 100 ns units
}

// The reading has no fixed unit or origin; only a difference between two readings means anything,
// and CounterMs converts it.
std::int64_t Counter() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

// The product is formed in double, so parts of a millisecond survive: 5000 counts at 10,000,000
// per second give 0.5 ms.
double CounterMs(std::int64_t delta) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(delta) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Kernel plus user time, given in 100 ns ticks, in milliseconds.
double CpuMs(const FILETIME& kernel, const FILETIME& user) {
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

double ProcessCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
  return CpuMs(kernel, user);
}

// Covers the calling thread only, so two readings may be subtracted only when the same thread took
// both.
double ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
  return CpuMs(kernel, user);
}
#else
// Natively the start is the moment static initialisation ran, a few milliseconds after exec.
const auto kProcessStart = std::chrono::steady_clock::now();

double MsSinceProcessStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
}

std::int64_t Counter() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

double CounterMs(std::int64_t delta) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::duration(delta)).count();
}

double ProcessCpuMs() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0.0;
  // Seconds and nanoseconds are scaled separately: 2 s and 500,000,000 ns give 2500 ms.
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ThreadCpuMs() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
#endif

constexpr char kOtherPhase[] = "other";
constexpr char kFirstFramePhase[] = "first_frame";

}  // namespace

void RunTiming::MarkDeviceCreated() {
  // The fields start at -1, so a value of zero or more means the moment is already recorded. A
  // second call must not move it or reopen the phases.
  if (deviceCreatedMs_ >= 0.0) return;
  deviceCreatedMs_ = MsSinceProcessStart();
  deviceCpuMs_ = ProcessCpuMs();
  phasesOpen_ = true;
  // Both marks start here, which keeps the time before the device existed out of the first phase
  // charged.
  phaseMark_ = Counter();
  phaseMarkCpuMs_ = ThreadCpuMs();
}

void RunTiming::MarkPresent(bool inFrameLoop) {
  if (firstPresentMs_ < 0.0) {
    firstPresentMs_ = MsSinceProcessStart();
    firstPresentCpuMs_ = ProcessCpuMs();
  }
  // When nothing was presented during loading, one call records both the first present and the
  // first frame.
  if (inFrameLoop && firstFrameMs_ < 0.0) {
    firstFrameMs_ = MsSinceProcessStart();
    firstFrameCpuMs_ = ProcessCpuMs();
    if (phasesOpen_) {
      // The last stretch is charged before the accounting closes. After that BeginPhase and
      // EndPhase return at once, so the table stays as it is for Report.
      ChargeOpenPhase();
      phasesOpen_ = false;
    }
  }
}

// Finds the row for a name or appends one, and returns -1 when the table is full. The same literal
// matches by pointer, and equal text at another address by strcmp. Only the pointer is stored, so
// the name must stay valid until Report has run.
int RunTiming::PhaseIndex(const char* name) {
  for (int i = 0; i < phaseCount_; ++i)
    if (phases_[i].name == name || std::strcmp(phases_[i].name, name) == 0) return i;
  if (phaseCount_ == kMaxPhases) return -1;
  phases_[phaseCount_].name = name;
  return phaseCount_++;
}

void RunTiming::ChargeOpenPhase() {
  const std::int64_t now = Counter();
  const double cpu = ThreadCpuMs();
  // The depth may exceed the stack: at depth 10 with 8 slots this reads slot 7, the deepest one
  // kept. A slot can itself hold -1, which also falls back to "other".
  const int top = phaseDepth_ == 0 ? -1 : phaseStack_[std::min(phaseDepth_, kMaxPhaseDepth) - 1];
  const int index = top >= 0 ? top : PhaseIndex(kOtherPhase);
  if (index >= 0) {
    phases_[index].wallMs += CounterMs(now - phaseMark_);
    phases_[index].cpuMs += cpu - phaseMarkCpuMs_;
  }
  // The marks move on even when no row took the time. The next stretch begins exactly where this
  // one ended, so nothing is counted twice.
  phaseMark_ = now;
  phaseMarkCpuMs_ = cpu;
}

void RunTiming::BeginPhase(const char* name) {
  if (!phasesOpen_ || name == nullptr) return;
  // Charging comes before the push, so the time up to this moment goes to the outer phase.
  ChargeOpenPhase();
  // A phase beyond the table's room counts as "other".
  int index = PhaseIndex(name);
  if (index < 0) index = PhaseIndex(kOtherPhase);
  if (phaseDepth_ < kMaxPhaseDepth) {
    phaseStack_[phaseDepth_] = index;
    if (index >= 0) ++phases_[index].spans;
  }
  // The depth grows even when the stack has no slot left, so that each EndPhase still pairs with
  // its own BeginPhase.
  ++phaseDepth_;
}

void RunTiming::EndPhase() {
  if (!phasesOpen_ || phaseDepth_ == 0) return;
  // Charged before the pop, while the ending phase is still the innermost one.
  ChargeOpenPhase();
  --phaseDepth_;
}

PhaseFunction RunTiming::PhaseMarks() {
  // The function keeps a pointer to this object, which must outlive it. A name begins a phase and
  // null ends the innermost.
  return [this](const char* name) {
    if (name)
      BeginPhase(name);
    else
      EndPhase();
  };
}

void RunTiming::BeginFrame() {
  if (frames_ == 0 && phasesOpen_) {
    // Whatever was left open (nothing, in a sound run) ends here.
    while (phaseDepth_ > 0) EndPhase();
    BeginPhase(kFirstFramePhase);
  }
  frameStart_ = Counter();
  if (frames_ == 0) loopCpuStartMs_ = ProcessCpuMs();
  // Zero stands for "no earlier frame", so a run of N frames yields N-1 intervals. An interval
  // also holds the time spent between frames, which the work time leaves out.
  if (previousFrameStart_ != 0) {
    intervalMsTotal_ += CounterMs(frameStart_ - previousFrameStart_);
    ++intervals_;
  }
  previousFrameStart_ = frameStart_;
}

void RunTiming::MarkFrameMoved() { frameMoved_ = Counter(); }

void RunTiming::MarkPresentCall() { presentCall_ = Counter(); }

void RunTiming::EndFrame() {
  const std::int64_t end = Counter();
  const double ms = CounterMs(end - frameStart_);
  // The phases count only when both marks fell inside this frame.
  if (frameMoved_ >= frameStart_ && presentCall_ >= frameMoved_) {
    // With readings 100 at the start, 140 moved, 190 at the present call and 200 at the end, the
    // shares are 40, 50 and 10 counts. These totals have their own divisor, phasedFrames_, because
    // a frame with missing marks adds nothing to them.
    moveMsTotal_ += CounterMs(frameMoved_ - frameStart_);
    renderMsTotal_ += CounterMs(presentCall_ - frameMoved_);
    presentMsTotal_ += CounterMs(end - presentCall_);
    ++phasedFrames_;
  }
  workMsTotal_ += ms;
  if (ms > workMsMax_) workMsMax_ = ms;
  ++frames_;
  // Overwritten each frame instead of summed: it spans from the first frame's start to this end,
  // CPU time between frames included.
  loopCpuMs_ = ProcessCpuMs() - loopCpuStartMs_;
}

void RunTiming::Report(std::FILE* out) const {
  // A moment that was never reached prints as -1.0.
  std::fprintf(out, "startup_to_device_ms %.1f\n", deviceCreatedMs_);
  std::fprintf(out, "startup_to_first_present_ms %.1f\n", firstPresentMs_);
  std::fprintf(out, "startup_to_first_frame_ms %.1f\n", firstFrameMs_);
  // The first present needs no test of its own, because MarkPresent records it no later than the
  // first frame.
  if (deviceCreatedMs_ >= 0.0 && firstFrameMs_ >= 0.0) {
    std::fprintf(out, "device_to_first_present_ms %.1f\n", firstPresentMs_ - deviceCreatedMs_);
    std::fprintf(out, "device_to_first_frame_ms %.1f\n", firstFrameMs_ - deviceCreatedMs_);
    // Every thread's CPU time (workers and the rasteriser's included) over the same span.
    std::fprintf(out, "device_to_first_frame_cpu_ms %.1f\n", firstFrameCpuMs_ - deviceCpuMs_);
    std::fprintf(out, "device_to_first_present_cpu_ms %.1f\n", firstPresentCpuMs_ - deviceCpuMs_);
  }
  // One line per set-up phase: name, wall ms, the device thread's CPU ms, spans.
  for (int i = 0; i < phaseCount_; ++i)
    std::fprintf(out, "setup_phase %s %.1f %.1f %d\n", phases_[i].name, phases_[i].wallMs, phases_[i].cpuMs,
                 phases_[i].spans);
  std::fprintf(out, "frames %llu\n", static_cast<unsigned long long>(frames_));
  if (frames_ > 0) {
    std::fprintf(out, "frame_work_mean_ms %.3f\n", workMsTotal_ / static_cast<double>(frames_));
    std::fprintf(out, "frame_work_max_ms %.3f\n", workMsMax_);
    std::fprintf(out, "frame_cpu_mean_ms %.3f\n", loopCpuMs_ / static_cast<double>(frames_));
  }
  if (phasedFrames_ > 0) {
    const double n = static_cast<double>(phasedFrames_);
    std::fprintf(out, "frame_move_mean_ms %.3f\n", moveMsTotal_ / n);
    std::fprintf(out, "render_mean_ms %.3f\n", renderMsTotal_ / n);
    std::fprintf(out, "present_mean_ms %.3f\n", presentMsTotal_ / n);
  }
  if (intervals_ > 0)
    std::fprintf(out, "frame_interval_mean_ms %.3f\n", intervalMsTotal_ / static_cast<double>(intervals_));
  std::fprintf(out, "device_lost_passes %llu\n", static_cast<unsigned long long>(lostPasses_));
  std::fprintf(out, "device_resets %llu\n", static_cast<unsigned long long>(resets_));
  std::fflush(out);
}

}  // namespace skv
