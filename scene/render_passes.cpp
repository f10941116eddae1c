/*
 * Names the render passes, parses lists of those names into a bit mask, and reports passes to an
 * observer. Begin and End share a depth counter, so nested passes reach the observer as their
 * outermost one.
 */
#include "scene/render_passes.h"

#include <cstring>

namespace skv {

namespace {

// Indexed by the RenderPass value, so the order must match the enum.
constexpr const char* kPassNames[kRenderPassCount] = {
    "sky",   "scenery",   "gates",   "army",       "shadow",  "light-shafts",
    "fires", "particles", "capture", "cross-fade", "overlay",
};

}  // namespace

const char* RenderPassName(RenderPass pass) {
  const int i = static_cast<int>(pass);
  return i >= 0 && i < kRenderPassCount ? kPassNames[i] : "";
}

bool ParseRenderPassList(const char* text, std::uint32_t& mask) {
  if (text == nullptr || *text == '\0') return false;
  std::uint32_t result = 0;
  const char* p = text;
  for (;;) {
    const char* end = std::strchr(p, ',');
    const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    int found = -1;
    for (int i = 0; i < kRenderPassCount; ++i) {
      // Comparing lengths first keeps "fire" from matching "fires". Spaces are not trimmed, and an
      // empty item, as in "sky,", matches nothing and fails the whole list.
      if (std::strlen(kPassNames[i]) == length && std::strncmp(kPassNames[i], p, length) == 0) found = i;
    }
    if (found < 0) return false;
    result |= 1u << found;
    if (!end) break;
    p = end + 1;
  }
  mask = result;
  return true;
}

bool RenderPasses::Begin(RenderPass pass) {
  // Returns before the depth is raised, so calling End for a skipped pass would unbalance an
  // enclosing one.
  if (Skipped(pass)) return false;
  if (depth_++ == 0 && observer) observer->BeginPass(pass);
  return true;
}

void RenderPasses::End(RenderPass pass) {
  if (depth_ > 0 && --depth_ == 0 && observer) observer->EndPass(pass);
}

}  // namespace skv
