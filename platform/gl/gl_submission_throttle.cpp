#include "platform/gl/gl_submission_throttle.h"

#include <algorithm>

namespace skv::gl {

SubmissionThrottle::~SubmissionThrottle() { Clear(); }

void SubmissionThrottle::Configure(unsigned primitivesPerBatch, std::size_t batchesInFlight) {
  primitivesPerBatch_ = primitivesPerBatch;
  batchesInFlight_ = std::clamp<std::size_t>(batchesInFlight, 1, kMaxBatchesInFlight);
  while (count_ > batchesInFlight_) WaitForOldest();
}

void SubmissionThrottle::Drew(unsigned primitives) {
  if (primitivesPerBatch_ == 0) return;
  pending_ += std::min(primitives, primitivesPerBatch_);
  if (pending_ < primitivesPerBatch_) return;
  pending_ = 0;
  const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  ++batchesEnded_;
  if (!fence) return;
  fences_[(first_ + count_) % fences_.size()] = fence;
  ++count_;
  while (count_ > batchesInFlight_) WaitForOldest();
}

void SubmissionThrottle::WaitForOldest() {
  GLsync& oldest = fences_[first_];
  // Flushed already, so the wait ends; the timeout (one second per try) only guards a lost context.
  // Where a wait may not block (WebGL) the fence is polled once and let go: the batch is in flight.
  for (int tries = 0; tries < 10; ++tries) {
    const GLenum status = glClientWaitSync(oldest, 0, kFenceWaitNanoseconds);
    if (status != GL_TIMEOUT_EXPIRED || kFenceWaitNanoseconds == 0) break;
  }
  glDeleteSync(oldest);
  oldest = nullptr;
  first_ = (first_ + 1) % fences_.size();
  --count_;
}

void SubmissionThrottle::Clear() {
  for (; count_ > 0; --count_) {
    glDeleteSync(fences_[first_]);
    fences_[first_] = nullptr;
    first_ = (first_ + 1) % fences_.size();
  }
  first_ = 0;
  pending_ = 0;
}

}  // namespace skv::gl
