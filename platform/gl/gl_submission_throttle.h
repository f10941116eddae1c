// Bounds how much drawing the driver holds at once. After every `primitivesPerBatch` primitives
// the device hands what it has drawn to the driver (a fence, then glFlush), and before it draws
// past a batch it waits until no more than `batchesInFlight` batches are unfinished.
//
// Why: a software rasteriser such as Mesa's llvmpipe sorts every triangle of a flush into screen
// tiles, with its interpolation coefficients, before its threads shade any; a frame drawn as one
// flush holds the whole frame's triangles that way (tens of MB, more on the bump path, which draws
// the world again per light). In batches it holds a few thousand, and its threads start shading
// while the next batch is still being sorted. Flushes and fences change nothing in the picture.
#pragma once

#include "platform/gl/gl_api.h"

#include <array>
#include <cstddef>

namespace skv::gl {

class SubmissionThrottle {
 public:
  static constexpr std::size_t kMaxBatchesInFlight = 8;
  // Batches of 4,000 primitives, two of them unfinished at most: measured on llvmpipe with the
  // saver's frames (advanced lighting, 1024 x 768), this held 50 MB less at the peak than one
  // flush per frame, and the frames came sooner.
  static constexpr unsigned kDefaultPrimitivesPerBatch = 4000;
  static constexpr std::size_t kDefaultBatchesInFlight = 2;

  SubmissionThrottle() = default;
  ~SubmissionThrottle();
  SubmissionThrottle(const SubmissionThrottle&) = delete;
  SubmissionThrottle& operator=(const SubmissionThrottle&) = delete;

  // 0 primitives per batch turns the throttle off; batchesInFlight is held to 1..kMaxBatchesInFlight.
  void Configure(unsigned primitivesPerBatch, std::size_t batchesInFlight);
  // Called after every draw with its primitive count.
  void Drew(unsigned primitives);
  // Forgets the fences (they are deleted, not waited for).
  void Clear();

  std::size_t BatchesInFlight() const { return count_; }
  unsigned long long BatchesEnded() const { return batchesEnded_; }

 private:
  void WaitForOldest();

  unsigned primitivesPerBatch_ = kDefaultPrimitivesPerBatch;
  std::size_t batchesInFlight_ = kDefaultBatchesInFlight;
  unsigned pending_ = 0;  // primitives drawn since the last batch ended
  std::array<GLsync, kMaxBatchesInFlight + 1> fences_{};
  std::size_t first_ = 0;  // the oldest fence in the ring
  std::size_t count_ = 0;
  unsigned long long batchesEnded_ = 0;
};

}  // namespace skv::gl
