// What the GPU itself counts while a frame is drawn, charged to accounts the caller names (one per
// drawing pass, say): fragments shaded and primitives, read from GL queries around each span of
// drawing. The caller sees no GL: it names accounts and collects their counts once per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/d3d8.h"

namespace skv::gl {

struct GpuCounts {
  std::uint64_t fragments = 0;
  std::uint64_t primitives = 0;
};

// What `GpuCounts::fragments` means: fragment-shader invocations (rasterised fragments, before the
// depth test, as Mesa's HUD counts them), or, where the driver has no pipeline statistics, the
// samples that passed the depth and stencil tests.
enum class FragmentCount { ShaderInvocations, SamplesPassed };

class PassCounters {
 public:
  virtual ~PassCounters() = default;
  virtual FragmentCount fragmentCount() const = 0;
  virtual int accounts() const = 0;

  // Charges everything drawn from now on to `account` (0 <= account < accounts()), ending the span
  // charged before. One span is open at a time, so queries of one kind never nest. False, with
  // nothing changed, for an account out of range.
  virtual bool ChargeTo(int account) = 0;

  // Ends the open span, waits for the GPU's answers and adds each span's counts to its account in
  // `totals` (at least accounts() entries; false and nothing added when shorter). Counting resumes
  // with the next ChargeTo.
  virtual bool Collect(std::span<GpuCounts> totals) = 0;
};

// Counters over the GL context of `device`, which must be our Direct3D 8 on OpenGL; null when it
// is another device or `accounts` is not positive. Fragments are counted as `wanted` where the
// context can, else as samples passed (every GL 3.3 context has those).
std::unique_ptr<PassCounters> CreatePassCounters(IDirect3DDevice8* device, int accounts,
                                                 FragmentCount wanted = FragmentCount::ShaderInvocations);

}  // namespace skv::gl
